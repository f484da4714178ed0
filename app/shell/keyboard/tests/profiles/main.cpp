// Writes the shipped keyboard profiles file from the command table's keys to
// each file named, leaving alone a file that already holds it; every build
// runs it (app/CMakeLists.txt):
//   kestrova_key_profiles_generator data/keyboard/defaultKeyMapping.xml
#include "app/shell/keyboard/tests/profiles/ShippedKeyProfiles.h"
#include "platform/os/FileReplace.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

// Whether the file holds exactly the text: a file left alone keeps its time,
// so what the build copies from the checkout is not copied again.
bool holds(const char* path, const std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return held == text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " <profiles file to write>...\n";
        return 2;
    }
    try {
        const std::string text = keyprofilegen::shippedProfilesText();
        for (int i = 1; i < argc; ++i) {
            if (holds(argv[i], text))
                continue;
            std::string error;
            if (!platform::os::replaceFileContents(argv[i], text, error)) {
                std::cerr << error << "\n";
                return 1;
            }
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
