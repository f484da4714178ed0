/*
 * Pins down the exact strings that the path functions return, mainly through tables of input and
 * expected text. Separators are forward slashes throughout, also for the functions named after
 * backslashes. Nearly all cases are plain text work on paths that need not exist. Full paths
 * depend on the process's current folder, so that test moves to the temporary folder with InFolder
 * and compares against the folder reported there.
 */
#include "base/core/util/PathUtils.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Runs a test body in another current folder and goes back afterwards.
class InFolder {
public:
    // The old folder is read in the initialiser, before the body changes it. If the change throws,
    // the destructor does not run.
    explicit InFolder(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    // The old folder must still exist here: current_path throws on failure, and an exception
    // leaving a destructor ends the process.
    ~InFolder() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

} // namespace

TEST(PathUtils, TrailingSeparators)
{
    std::string path = "/data/scenes";
    EXPECT_EQ(withTrailingBackslash(path), "/data/scenes/");
    EXPECT_EQ(path, "/data/scenes/"); // the argument itself changes
    // A second call adds nothing, so the function can be applied repeatedly.
    EXPECT_EQ(withTrailingBackslash(path), "/data/scenes/");
    std::string empty;
    EXPECT_EQ(withTrailingBackslash(empty), "/");

    EXPECT_EQ(appendBackslash("a"), "a/");
    EXPECT_EQ(appendBackslash("a/"), "a/");
    EXPECT_EQ(appendBackslash(""), "/");

    // One separator is taken off per call, not the whole run.
    EXPECT_EQ(withoutTrailingBackslash("a//"), "a/");
    EXPECT_EQ(withoutTrailingBackslash("a"), "a");
    EXPECT_EQ(withoutTrailingBackslash(""), "");
}

TEST(PathUtils, AbsoluteAndRelative)
{
    // An absolute second argument wins and the base is ignored.
    EXPECT_EQ(makeAbsolutePath("/base", "/other/file.kps"), "/other/file.kps");
    EXPECT_EQ(makeAbsolutePath("/base", "scenes/file.kps"), "/base/scenes/file.kps");
    EXPECT_EQ(makeAbsolutePath("/base/", "file.kps"), "/base/file.kps");
    EXPECT_EQ(makeAbsolutePath("/base", "../up.kps"), "/base/../up.kps"); // no canonicalisation

    EXPECT_TRUE(isRelativePath("a/b"));
    EXPECT_TRUE(isRelativePath(""));
    EXPECT_FALSE(isRelativePath("/a"));

    EXPECT_EQ(canonicalizePath("/a/./b/../c"), "/a/c");
    // A ".." at the root has nothing to remove and is dropped.
    EXPECT_EQ(canonicalizePath("/../a"), "/a");
    EXPECT_EQ(canonicalizePath("a/b/../../c"), "c");
    EXPECT_EQ(canonicalizePath(""), "");
}

TEST(PathUtils, RelativePathFromAFolderToAFile)
{
    struct Case {
        std::string from, to, expected;
    };
    // The result climbs from the folder to the common ancestor and then descends. From
    // "/proj/scenes" to "/proj/chars/b.kpc" that is one step up to "/proj", then "chars/b.kpc". A
    // target below the folder gets "./", and if either side is relative the target comes back
    // unchanged.
    const Case cases[] = {
        {"/proj", "/proj/scenes/a.kps", "./scenes/a.kps"},
        {"/proj/", "/proj/a.kps", "./a.kps"},
        {"/proj/scenes", "/proj/chars/b.kpc", "../chars/b.kpc"},
        {"/proj", "/other/x.kps", "../other/x.kps"},
        {"/proj", "relative/x.kps", "relative/x.kps"}, // no relative form
        {"rel", "/abs/x.kps", "/abs/x.kps"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getRelativePath(c.from, c.to), c.expected) << c.from << " -> " << c.to;
}

TEST(PathUtils, FullPathsAndInvalidPaths)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    InFolder in(folder);
    // Read back instead of reusing folder, because the system may report the same place under
    // another spelling, for example with links resolved.
    const std::string current = std::filesystem::current_path().string();
    EXPECT_EQ(toFullPath("x/../y.txt"), current + "/y.txt");
    // An absolute path is returned as it stands, ".." included, whereas the relative one above is
    // canonicalised.
    EXPECT_EQ(toFullPath("/kept/../as/is"), "/kept/../as/is");

    testing::internal::CaptureStdout();
    EXPECT_EQ(toFullPath(""), "");
    std::string drive = "d", directory = "dir", name = "n", extension = "e";
    splitPath("", drive, directory, name, extension);
    EXPECT_EQ(directory, "dir"); // left unchanged
    // One message comes from toFullPath and one from splitPath, both with the empty path after the
    // colon.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid path: \nInvalid path: \n");
}

TEST(PathUtils, SplittingPaths)
{
    struct Case {
        std::string path, directory, name, extension;
    };
    // The extension starts after the last dot and excludes it, so "archive.tar.gz" gives
    // "archive.tar" and "gz". A trailing separator means an empty name, and "." and ".." are
    // resolved before splitting.
    const Case cases[] = {
        {"/data/scenes/walk.kps", "/data/scenes/", "walk", "kps"},
        {"/data/archive.tar.gz", "/data/", "archive.tar", "gz"},
        {"/data/README", "/data/", "README", ""},
        {"/data/folder/", "/data/folder/", "", ""},
        {"/data/./x/../walk.kps", "/data/", "walk", "kps"},
    };
    for (const Case& c : cases) {
        // The stale value proves that drive is cleared, not just left alone.
        std::string drive = "stale", directory, name, extension;
        splitPath(c.path, drive, directory, name, extension);
        EXPECT_EQ(drive, "") << c.path;
        EXPECT_EQ(directory, c.directory) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
    std::string directory, name;
    getDirectoryAndFileName("/data/scenes/walk.kps", directory, &name);
    EXPECT_EQ(directory, "/data/scenes/");
    EXPECT_EQ(name, "walk");
    // The name is optional: a null pointer asks for the directory alone.
    getDirectoryAndFileName("/data/run.kps", directory, nullptr);
    EXPECT_EQ(directory, "/data/");

    EXPECT_EQ(getParentDirectory("/data/scenes/walk.kps"), "/data/scenes");
    // The root keeps its separator, while other parents come without one.
    EXPECT_EQ(getParentDirectory("/walk.kps"), "/");
    EXPECT_EQ(getFileNameWithExtension("/data/walk.kps"), "walk.kps");
    // The dot is added even when there is no extension.
    EXPECT_EQ(getFileNameWithExtension("/data/README"), "README.");
    EXPECT_EQ(getFileBaseName("/data/walk.kps"), "walk");
    EXPECT_EQ(getFileExtension("/data/walk.KPS"), "KPS");
}

TEST(PathUtils, NumberedFileNames)
{
    struct Case {
        std::string directory;
        int number, digits;
        std::string expected;
    };
    // digits is a minimum width: 7 padded to 4 gives "0007", while 12345 is not cut. Zero or a
    // negative width means no padding, and a minus sign is not counted, so -3 with 3 digits gives
    // "-003".
    const Case cases[] = {
        {"/out", 7, 4, "/out/0007.bmp"},
        {"/out/", 12345, 4, "/out/12345.bmp"},
        {"/out", 3, 0, "/out/3.bmp"},
        {"/out", 3, -5, "/out/3.bmp"},
        {"/out", -3, 3, "/out/-003.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(makeNumberedFileName(c.directory, ".bmp", c.number, c.digits), c.expected);
    // A width of 1000 is limited to 255 digits.
    EXPECT_EQ(makeNumberedFileName("/o", "", 1, 1000).size(), std::string("/o/").size() + 255);
}

TEST(PathUtils, NumberBeforeTheFileNamesExtension)
{
    struct Case {
        const char* path;
        int number;
        const char* numbered;
    };
    // The number goes before the first dot of the file name, so "walk.final.bvh" becomes
    // "walk1.final.bvh". Dots in folder names such as "v1.2" do not count, and without a dot the
    // number ends the path.
    const Case cases[] = {
        {"takes/walk.bvh", 1, "takes/walk1.bvh"},
        {"takes/walk.final.bvh", 1, "takes/walk1.final.bvh"},
        {"takes/v1.2/walk.bvh", 2, "takes/v1.2/walk2.bvh"},
        {"/data/v1.2/walk", 3, "/data/v1.2/walk3"},
        {"walk.bvh", 12, "walk12.bvh"},
        {"walk", 4, "walk4"},
        {"takes/", 1, "takes/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.numbered, insertNumberBeforeExtension(c.path, c.number));
    }
}

TEST(PathUtils, UniqueNames)
{
    std::string name = "Chair";
    makeUniqueName({"Table"}, name);
    EXPECT_EQ(name, "Chair");

    name = "Joint";
    makeUniqueName({"Joint"}, name);
    EXPECT_EQ(name, "Joint01");

    // The old number is dropped and the search restarts at 01, so the lowest free number is
    // chosen, not the one after 05.
    name = "Joint05";
    makeUniqueName({"Joint05", "Joint02"}, name);
    EXPECT_EQ(name, "Joint01");

    name = "Joint";
    makeUniqueName({"Joint", "Joint01"}, name);
    EXPECT_EQ(name, "Joint02");

    std::vector<std::string> taken{"Bone"};
    // Fills Bone01 to Bone99: for 7 the helper gives "/07", substr drops the separator and "Bone"
    // goes in front.
    for (int i = 1; i <= 99; ++i)
        taken.push_back(makeNumberedFileName("", "", i, 2).substr(1).insert(0, "Bone"));
    name = "Bone";
    makeUniqueName(taken, name);
    // With all two-digit numbers taken, the suffix grows to three digits.
    EXPECT_EQ(name, "Bone100");

    // A name made of digits alone is all suffix, so nothing remains in front of the new number.
    name = "42";
    makeUniqueName({"42"}, name);
    EXPECT_EQ(name, "01");
}
