#include "fileio/formats/ASFParser.h"

#include "base/core/xml/NodeContainer.h"
#include "base/expr/values/StreamReaders.h"

// The words after ":version" and ":name" are read on the keyword's own line,
// so a header line left empty never takes the next section's keyword.

bool ASFParser::readVersion(std::istream& in)
{
    if (!skipToWord(in, kVersionKeyword))
        return false;
    m_word.clear();
    if (!readWordOnLine(in, m_word))
        return false;
    // Read like atof, whatever the user's locale.
    m_skeleton->setVersion(static_cast<float>(AdvXMLParser::parseDouble(m_word)));
    return true;
}

bool ASFParser::readName(std::istream& in)
{
    if (!skipToWord(in, kNameKeyword))
        return false;
    m_word.clear();
    readWordOnLine(in, m_word);
    m_skeleton->setName(m_word.empty() ? std::string(kDefaultName) : m_word);
    return true;
}

bool ASFParser::readDocumentation(std::istream& in)
{
    std::string text;
    const bool ended = readUntilWord(in, text, kRootKeyword);
    m_skeleton->appendDocumentation(text);
    return ended;
}
