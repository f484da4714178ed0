// Writes the shipped keyboard profiles file from the command table's keys,
// run after a command's key or key name changes:
//   kestrova_key_profiles_generator data/keyboard/defaultKeyMapping.xml
#include "app/shell/keyboard/tests/profiles/ShippedKeyProfiles.h"
#include "platform/os/FileReplace.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <profiles file to write>\n";
        return 2;
    }
    try {
        std::string error;
        if (!platform::os::replaceFileContents(argv[1], keyprofilegen::shippedProfilesText(), error)) {
            std::cerr << error << "\n";
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
