/*
 * Writes the text that saveToString produces to a file and hands loading to loadStrict; save
 * ignores its integer argument.
 */
#include "base/core/LoadableFromXMLStrictCompatible.h"

#include "base/core/FileUtils.h"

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
