#include "base/core/persist/LoadableFromXMLStrict.h"

#include "base/core/util/FileUtils.h"

void LoadableFromXMLStrict::save(const std::string& path, int)
{
    // Behaviours are edited and saved with their project, so the document
    // is written, replacing the file whole; a failure throws, and the
    // document stays marked changed.
    std::string text;
    saveToString(text, true);
    writeTextFile(path, text);
}

bool LoadableFromXMLStrict::load(const std::string& path, const char*)
{
    return loadStrict(path, nullptr, false);
}
