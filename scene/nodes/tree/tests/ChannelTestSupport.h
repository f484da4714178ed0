/*
 * Helpers that find and read the channel data files, parse XML text and turn a document back into
 * text for exact comparison.
 */
#pragma once

#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"
#include "scene/nodes/tree/Channel.h"
#include "tests/support/TestDataDir.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace channeltest {

inline std::string dataPath(const std::string& name)
{
    return std::string(KESTROVA_TEST_DATA_DIR) + "/channels/" + name;
}

// Binary mode keeps line endings as stored, which byte for byte comparisons depend on. A file that
// cannot be opened gives an empty string and no exception.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::unique_ptr<AdvXMLParser::Document> parse(const std::string& text)
{
    AdvXMLParser::Parser parser;
    return parser.parse(text);
}

// The document as the program writes its files: tab indentation.
inline std::string render(const AdvXMLParser::Document& document)
{
    std::string out;
    XMLFormatter formatter(out, "\t", XMLFormatter::VERBATIM);
    document.write(formatter);
    return out;
}

} // namespace channeltest
