// Fuzz entry point of the behaviour compatibility table reader: any bytes
// load, with and without the project filter, without crashing, and every key
// holds as many descriptions as names.
#include "base/core/util/FileUtils.h"
#include "behaviours/BehaviourCompatibilityTable.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The file the bytes go through, removed at the end of the run.
struct InputFile {
    InputFile() : path(makeTempFileName()) {}
    ~InputFile() { deletePath(path); }
    std::string path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const InputFile kInput;
    writeTextFile(kInput.path, std::string(reinterpret_cast<const char*>(data), size));
    for (bool onlyExisting : {false, true}) {
        BehaviourCompatibilityTable table;
        table.load(kInput.path, onlyExisting);
        for (const char* key : {"Zorv", "Zorv_legacy", "Other", ""}) {
            const auto* names = table.findNames(key);
            const auto* descriptions = table.findDescriptions(key);
            if ((names == nullptr) != (descriptions == nullptr) || (names && names->size() != descriptions->size()))
                std::abort();
        }
    }
    return 0;
}
