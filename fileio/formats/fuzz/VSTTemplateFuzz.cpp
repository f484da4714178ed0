// Any bytes through both passes of the skeleton template reader: no crash,
// no hang, no leak; a bad file ends with the XML layer's errors or a
// repeated name.
#include "base/core/errors/QXException.h"
#include "base/core/xml/ParsingException.h"
#include "fileio/formats/VSTIO.h"
#include "fileio/formats/VSTParser.h"
#include "scene/model/characters/CharacterData.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Runs one pass over the text; false when the reader refused it.
bool readVSTPass(VSTIO& io, const std::string& text, int mode)
{
    VSTParser parser(io, mode);
    try {
        parser.loadFromString(text.c_str(), nullptr, text.size());
    } catch (const AdvXMLParser::Exception&) {
        return false;
    } catch (const QXException&) {
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    QXData::CharacterData character;
    VSTIO io;
    io.setImportRequest(io.getImportRequest().withTarget(&character));
    if (!readVSTPass(io, text, VSTParser::kScanMode))
        return 0;
    // Build from the first scanned segment, as the import dialog offers it.
    const auto& scanned = io.getNodeTree().getChildren();
    if (!scanned.empty())
        io.getImportOptions().rootNodeName = scanned.front()->getName();
    readVSTPass(io, text, VSTParser::kBuildMode);
    return 0;
}
