/*
 * Has the character run its editing-pair update on execute and again on undo, so the command
 * stores no state to restore.
 */
#include "scene/model/editing/MirrorVMUpdateCommand.h"

#include "scene/model/characters/CharacterData.h"

namespace Commands {

MirrorVMUpdateCommand::MirrorVMUpdateCommand(QXData::CharacterData& character)
    : Command(kUndoable), m_character(&character)
{
}

void MirrorVMUpdateCommand::execute()
{
    m_character->updateEditingPair();
}

void MirrorVMUpdateCommand::undo()
{
    m_character->updateEditingPair();
}

} // namespace Commands
