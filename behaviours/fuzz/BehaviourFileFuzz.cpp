// Fuzz entry point of the behaviour file reader, with a project that
// imports the reader's fixtures so that file references resolve: any bytes
// either load or raise the reader's own errors; what loads saves and loads
// again to the same text, and no name table is left current.
#include "base/core/persist/FileProject.h"
#include "base/core/persist/NameTable.h"
#include "behaviours/TopLevelState.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "tests/support/FuzzTextRoundTrip.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Made current on the first call, for the rest of the run.
void useFixtureProject()
{
    static FileProject project;
    static const bool kLoaded = [] {
        const std::string dir = std::string(KESTROVA_TEST_DATA_DIR) + "/behaviours/";
        std::string text = "<Project><Imports>";
        text += "<File type=\"StateImport\" name=\"stride\" path=\"" + dir + "stride.xml\"/>";
        for (const char* name : {"walk", "loop-a", "loop-b", "lost-reference", "reference-root"})
            text += "<File type=\"BehaviourImport\" name=\"" + std::string(name) + "\" path=\"" + dir + name +
                    ".xml\"/>";
        project.loadFromString(text + "</Imports></Project>");
        return true;
    }();
    (void)kLoaded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    behaviourtest::registerOnce();
    useFixtureProject();
    fuzzsupport::checkTextRoundTrip<QXData::TopLevelState>(std::string(reinterpret_cast<const char*>(data), size));
    if (NameTable::getCurrent())
        std::abort();
    return 0;
}
