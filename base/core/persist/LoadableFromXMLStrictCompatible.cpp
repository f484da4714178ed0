/*
 * Renders the object before touching the file, so a failure in rendering leaves the existing file
 * as it was.
 */
#include "base/core/persist/LoadableFromXMLStrictCompatible.h"

#include "base/core/util/FileUtils.h"

void LoadableFromXMLStrictCompatible::save(const std::string& path, int)
{
    std::string text;
    saveToString(text, true);
    writeTextFile(path, text);
}

bool LoadableFromXMLStrictCompatible::load(const std::string& path, const char* childName)
{
    return loadStrict(path, childName, true);
}
