#include "base/core/persist/LoadableFromXMLStrict.h"

void LoadableFromXMLStrict::save(const std::string&, int)
{
}

bool LoadableFromXMLStrict::load(const std::string& path, const char*)
{
    return loadStrict(path, nullptr, false);
}
