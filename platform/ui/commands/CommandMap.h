#pragma once

#include "platform/ui/commands/CommandTarget.h"

#include <functional>
#include <vector>

namespace platform::ui {

// A target's table of handlers and update handlers, each for one id or a
// range of ids. The first entry that covers an id answers for it, so an
// entry added earlier hides a later one of the same id.
class CommandMap : public CommandTarget {
public:
    static constexpr int kFirstCommandId = 1;
    static constexpr int kLastCommandId = 0xFFFF;

    // A handler is told the id it runs for, so one handler serves a range.
    using Handler = std::function<void(int id)>;
    using UpdateHandler = std::function<void(int id, CommandUpdate& update)>;

    // std::invalid_argument for an id outside 1..65535, a range whose first
    // id lies above its last, or an empty handler.
    void addCommand(int id, Handler handler);
    void addCommandRange(int first, int last, Handler handler);
    void addUpdate(int id, UpdateHandler handler);
    void addUpdateRange(int first, int last, UpdateHandler handler);

    bool onCommand(int id) override;
    bool onUpdateCommand(int id, CommandUpdate& update) override;
    bool hasCommand(int id) const override;
    bool hasUpdate(int id) const;

private:
    template <class Call>
    struct Entry {
        int first = 0;
        int last = 0;
        Call call;
    };
    std::vector<Entry<Handler>> m_commands;
    std::vector<Entry<UpdateHandler>> m_updates;
};

} // namespace platform::ui
