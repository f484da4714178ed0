/*
 * Keeps the shared list in a function-local static, made on first use; replacing it swaps the
 * whole list.
 */
#include "scene/nodes/ListedMaterialNames.h"

#include <utility>

namespace {

std::vector<std::string>& storage()
{
    static std::vector<std::string> names;
    return names;
}

} // namespace

const std::vector<std::string>& listedMaterialNames()
{
    return storage();
}

void replaceListedMaterialNames(std::vector<std::string> names)
{
    storage() = std::move(names);
}
