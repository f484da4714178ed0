/*
 * Holds one process-wide list in a function-local static, built on first use; replacing it
 * invalidates references to its elements.
 */
#include "scene/model/document/ListedInteractionNames.h"

#include <utility>

namespace {

std::vector<std::string>& storage()
{
    static std::vector<std::string> names;
    return names;
}

} // namespace

const std::vector<std::string>& listedInteractionNames()
{
    return storage();
}

void replaceListedInteractionNames(std::vector<std::string> names)
{
    storage() = std::move(names);
}
