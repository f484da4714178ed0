#pragma once

#include "base/core/commands/Command.h"

#include <string>

namespace QXData {
class CharacterData;
}

namespace Commands {

// Brings a character's virtual muscles back onto the joints of the body
// parts they hang on, around a mirror: the mirror leaves them out and moves
// what they follow. Both directions do the same, so each undo step ends with
// the muscles in place.
class MirrorVMUpdateCommand : public Command {
public:
    static constexpr const char* kDescription = "Mirror Update";

    // Not owned.
    explicit MirrorVMUpdateCommand(QXData::CharacterData& character);

    void execute() override;
    void undo() override;
    std::string getDescription() const override { return kDescription; }

private:
    QXData::CharacterData* m_character;
};

} // namespace Commands
