/*
 * Chooses the folders a program takes its data and documents from, and tells whether a path lies
 * inside the data folder. A substitute from ScopedSuiteFolders goes ahead of the search around the
 * executable.
 */
#include "platform/os/SuiteFolders.h"

#include "platform/os/ScopedSuiteFolders.h"
#include "platform/os/SystemPaths.h"

namespace platform::os {

SuiteFolders SuiteFolders::find(const std::filesystem::path& programFolder)
{
    std::error_code ec;
    const std::filesystem::path beside = programFolder / "data";
    const std::filesystem::path share = programFolder.parent_path() / "share";
    if (!std::filesystem::is_directory(beside, ec) && std::filesystem::is_directory(share / "kestrova-suite", ec))
        return {share / "kestrova-suite", share / "doc" / "kestrova-suite"};
    return {beside, programFolder};
}

SuiteFolders SuiteFolders::find()
{
    if (std::optional<SuiteFolders> substitute = ScopedSuiteFolders::current())
        return *substitute;
    return find(programFolder());
}

bool SuiteFolders::holdsData(const std::filesystem::path& file) const
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(data, ec);
    if (ec || folder.empty())
        return false;
    const std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
    if (ec)
        return false;
    // With the data folder /s/data, the file /s/data/a gives "a" and counts as inside, /s/x gives
    // "../x" and does not, and the folder itself gives ".", which is refused too.
    const std::filesystem::path inside = full.lexically_relative(folder);
    return !inside.empty() && inside != "." && *inside.begin() != "..";
}

} // namespace platform::os
