#pragma once

#include <filesystem>
#include <string>
#include <vector>

class XMLSchema;

namespace schemagen {

// One property a registered class shows in the grid: a member of the
// property registry, or a writable member of the symbol registry.
struct RegisteredProperty {
    std::string className;
    std::string element;
    std::string name;
};

// Writes data/schema/xmlSchema.xml from the classes' property registrations
// (the program's whole registration must have run) and the hand-written
// texts: the definitions written by hand, copied as they are, then one
// element per registered class with an attribute per property, its type
// read from the binding and its documentation, display name, default and
// choices from the texts.
class SchemaGenerator {
public:
    // Every property of every registered class, bases' included, in class
    // and name order.
    static std::vector<RegisteredProperty> registeredProperties();
    // The registered properties the schema does not define, one line each.
    static std::vector<std::string> undefinedProperties(const XMLSchema& schema);

    // The schema's text; std::runtime_error naming the file when the texts
    // cannot be read.
    static std::string generate(const std::filesystem::path& textsFile);
};

} // namespace schemagen
