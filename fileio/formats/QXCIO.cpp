/*
 * Passes a chosen character its own document to read or write, and throws when there is no
 * character.
 */
#include "fileio/formats/QXCIO.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "fileio/IOVocabulary.h"
#include "scene/model/characters/CharacterData.h"

void QXCIO::loadCharacterFile(const std::string& path)
{
    QXData::CharacterData* character = getCharacter();
    if (character == nullptr)
        throw QXException("No character to read " + path + " into.");
    character->load(path);
    character->setName(IOVocabulary::kNativeCharacterName);
    character->setDisplayName(IOVocabulary::kNativeDisplayName);
}

void QXCIO::exportFile(const std::string& path)
{
    QXData::CharacterData* character = getExportRequest().character;
    if (character == nullptr)
        throw QXException("No character to write to " + path + ".");
    // The cursor must move before the save, so that the character is written at the record
    // position; without a cursor the save goes ahead.
    if (FrameBufferIterator* cursor = getExportRequest().cursor)
        *cursor = cursor->getFrameBuffer()->getRecordIterator();
    character->save(path);
}
