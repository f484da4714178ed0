// Fuzz entry point of the schema reader: any bytes either load or raise the
// reader's own errors, and what loads hangs together.
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/XMLSchema.h"
#include "base/core/xml/XMLNames.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// Touches every definition reachable from one, once each.
void walk(const MetaXMLElement& definition, std::set<const MetaXMLElement*>& seen)
{
    if (!seen.insert(&definition).second)
        return;
    if (definition.getSchema() == nullptr || definition.getName().size() > (1u << 20))
        std::abort();
    for (const auto& entry : definition.getChildEntries()) {
        if (!entry.definition)
            std::abort();
        walk(*entry.definition, seen);
    }
    for (const auto& entry : definition.getAttributeEntries()) {
        if (!entry.definition)
            std::abort();
        walk(*entry.definition, seen);
    }
    if (definition.getResolvedType())
        walk(*definition.getResolvedType(), seen);
    (void)definition.isCopiedWithStructure();
    (void)definition.getKeyAttribute();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    XMLSchema schema;
    try {
        schema.loadFromString(text);
    } catch (const QXException&) {
        // A failed load may leave the schema partly filled; it stays usable.
        schema.refreshFileProjectEnumerations();
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    std::set<const MetaXMLElement*> seen;
    for (const std::string& name : schema.getSimpleTypeNames()) {
        const MetaXMLElement* type = schema.findDefinition(name);
        if (!type)
            std::abort();
        walk(*type, seen);
    }
    for (int token = 0; token < XMLNames::kNameCount; ++token)
        if (const MetaXMLElement* definition = schema.findDefinition(std::string(XMLNames::getName(token))))
            walk(*definition, seen);
    schema.refreshFileProjectEnumerations();
    return 0;
}
