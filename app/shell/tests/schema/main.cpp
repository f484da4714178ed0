// Writes the program's schema from the classes' property registrations and
// the hand-written texts:
//   kestrova_schema_generator app/shell/tests/schema/SchemaTexts.xml data/schema/xmlSchema.xml
#include "app/shell/KestrovaRegistration.h"
#include "app/shell/tests/schema/SchemaGenerator.h"
#include "base/core/xml/XMLSchema.h"
#include "platform/os/FileReplace.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    // Two arguments are required besides the program name. A wrong count ends with 2, while 1
    // stands for a failed run.
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " <schema texts> <schema file to write>\n";
        return 2;
    }
    try {
        // Registration comes first because generate reads what the classes registered.
        registerKestrovaClasses();
        // The whole text exists before the target is touched, so an exception here leaves the old
        // schema file as it was.
        const std::string text = schemagen::SchemaGenerator::generate(argv[1]);
        std::string error;
        if (!platform::os::replaceFileContents(argv[2], text, error)) {
            std::cerr << error << "\n";
            return 1;
        }
        // The check reads back the file just written. That file stays in place even when missing
        // properties make the result 1.
        XMLSchema schema;
        schema.load(argv[2]);
        int missing = 0;
        for (const std::string& line : schemagen::SchemaGenerator::undefinedProperties(schema)) {
            std::cerr << argv[1] << ": a hand-written definition lacks a property: " << line << "\n";
            ++missing;
        }
        return missing ? 1 : 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
