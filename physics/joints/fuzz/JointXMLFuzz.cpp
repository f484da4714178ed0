// Fuzz entry point of the joint element reader: every element of the root
// is read as a joint of the kind its tag names. Any bytes either load or
// raise the reader's own errors; what loads saves, loads again and saves to
// the same text.
#include "base/core/xml/ParsingException.h"
#include "base/core/errors/QXException.h"
#include "physics/joints/tests/JointTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    jointtest::registerOnce();
    nodetest::FakeWorld world;
    const std::string text(reinterpret_cast<const char*>(data), size);
    jointtest::Joints joints;
    try {
        jointtest::JointDocument(joints).loadFromString(text);
    } catch (const QXException&) {
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    const std::string first = jointtest::savedText(joints);
    try {
        jointtest::Joints again = jointtest::loadedFrom(first);
        if (jointtest::savedText(again) != first)
            std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
