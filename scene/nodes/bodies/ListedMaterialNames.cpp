/*
 * One function-local static vector, built on first use, backs both functions; replacing assigns
 * into it, so references handed out earlier see the new names.
 */
#include "scene/nodes/bodies/ListedMaterialNames.h"

#include <utility>

namespace {

std::vector<std::string>& materialNameStorage()
{
    static std::vector<std::string> names;
    return names;
}

} // namespace

const std::vector<std::string>& listedMaterialNames()
{
    return materialNameStorage();
}

void replaceListedMaterialNames(std::vector<std::string> names)
{
    materialNameStorage() = std::move(names);
}
