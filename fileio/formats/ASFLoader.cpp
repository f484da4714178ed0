#include "fileio/formats/ASFLoader.h"

#include "base/core/errors/QXException.h"
#include "fileio/formats/ASFParser.h"

#include <fstream>

bool ASFLoader::loadASF(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw QXException(std::string(kCannotOpenError) + file + "\n");
    return load(in);
}

bool ASFLoader::load(std::istream& in)
{
    m_skeleton->reset();
    ASFParser parser(*m_skeleton);
    if (!parser.readVersion(in) || !parser.readName(in))
        return false;
    // A section that runs to the end of the file leaves the ones after it
    // empty; only a missing hierarchy fails the file.
    parser.readUnits(in);
    parser.readDocumentation(in);
    parser.readRoots(in);
    parser.readBoneData(in);
    if (!parser.readHierarchy(in))
        return false;
    parser.readSkin(in);
    m_skeleton->m_hasData = true;
    return true;
}
