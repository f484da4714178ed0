/*
 * Fallbacks for formats that override only what they support: option queries answer empty text,
 * importOther does nothing, and the other operations throw QXException.
 */
#include "scene/model/QXFileIO.h"

#include "base/core/QXException.h"

#include <cstdlib>

std::string QXFileIO::getImportOption(const std::string&) const
{
    return std::string();
}

int QXFileIO::getImportNumber(const std::string& name) const
{
    // Asks the virtual getImportOption, so a format's override supplies the text: "12" gives 12,
    // while empty or non-numeric text gives 0.
    return std::atoi(getImportOption(name).c_str());
}

std::string QXFileIO::getExportOption(const std::string&) const
{
    return std::string();
}

// Returns silently, so a caller cannot tell that nothing was read.
void QXFileIO::importOther(const std::string&)
{
}

void QXFileIO::exportFile(const std::string& fileName)
{
    throw QXException("This format writes no files: " + fileName);
}

void QXFileIO::importCharacter(const std::string& fileName)
{
    throw QXException("This format reads no character: " + fileName);
}

void QXFileIO::importMotion(const std::string& fileName)
{
    throw QXException("This format reads no motion: " + fileName);
}

void QXFileIO::dynamicMotionTransfer(QXData::CharacterData&, QXData::CharacterData&, FrameBufferIterator&,
                                     FrameBufferIterator&)
{
    throw QXException("This format has no dynamic motion transfer.");
}
