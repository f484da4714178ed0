#pragma once

#include "base/core/commands/Command.h"
#include "base/math/Matrix4.h"
#include "tools/selection/SelectionBufferStack.h"

#include <string>
#include <vector>

class SelectionBuffer;
class ToolEngineClient;

namespace Commands {

// One move or rotation drag: the transforms of the selection's top-level
// objects when the drag started and when it ended. The matrices go back by
// position onto the selection present when the command runs; the history
// makes that the recorded selection, as selection changes are its commands.
class BufferTransformsCommand : public Command {
public:
    static constexpr const char* kDescription = "Move / Rotate";

    // Takes the before state. None of the three is owned; the client may
    // be null.
    BufferTransformsCommand(SelectionBuffer& buffer, SelectionBufferStack::SelectionChangedDispatcher& dispatcher,
                            ToolEngineClient* client);

    void execute() override;
    void undo() override;
    std::string getDescription() const override { return kDescription; }

    void captureAfter();

private:
    void capture(std::vector<QX::Matrix4>& into);
    void apply(const std::vector<QX::Matrix4>& from);

    SelectionBuffer* m_buffer;
    ToolEngineClient* m_client;
    SelectionBufferStack::SelectionChangedDispatcher* m_dispatcher;
    std::vector<QX::Matrix4> m_before;
    std::vector<QX::Matrix4> m_after;
};

} // namespace Commands
