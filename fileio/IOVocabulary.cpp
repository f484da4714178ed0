/*
 * Finds the reference character stored beside a character file by listing that file's own folder
 * for the expected name and comparing the results without regard to case.
 */
#include "fileio/IOVocabulary.h"

#include "base/core/util/FileUtils.h"
#include "base/core/util/PathUtils.h"
#include "base/core/util/StringUtils.h"

#include <vector>

namespace IOVocabulary {

std::string findReferenceCharacterFile(const std::string& characterFile)
{
    std::string drive;
    std::string folder;
    std::string base;
    std::string extension;
    splitPath(characterFile, drive, folder, base, extension);
    // A path that ends in a folder leaves no base name, so there is nothing to look for.
    if (base.empty())
        return {};
    std::string wanted = base + kReferenceInfix + kCharacterFormatKey;
    std::vector<std::string> names;
    listFiles(names, drive + folder, wanted);
    // The listing matches wildcards too; only the name itself counts.
    toLowerCase(wanted);
    for (const std::string& name : names) {
        std::string lowered = name;
        toLowerCase(lowered);
        if (lowered == wanted)
            return drive + folder + name;
    }
    return {};
}

} // namespace IOVocabulary
