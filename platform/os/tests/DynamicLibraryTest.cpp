/*
 * Loads a small plugin from a folder below the test program and calls into it, to check loading,
 * lookup by name, freeing and moving. A failed load is told through loaded() and error(), and a
 * lookup without a library gives null. The tests therefore make sure of both the library and the
 * pointer before they call anything.
 */
#include "platform/os/DynamicLibrary.h"
#include "platform/os/SystemPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::os::DynamicLibrary;

using PluginAnswer = int(int);

// Starts from the program's folder, not the working directory, so the path suits a loader that
// takes absolute paths only, wherever the tests are run from.
const std::filesystem::path& pluginFile()
{
    static const std::filesystem::path kFile = platform::os::programFolder() / "os-test-plugin" / "libplatform_os_test_plugin.so";
    return kFile;
}

TEST(DynamicLibraryTest, LoadsByAbsolutePathAndFindsFunctionsByName)
{
    ASSERT_TRUE(std::filesystem::exists(pluginFile())) << pluginFile();
    DynamicLibrary library(pluginFile());
    ASSERT_TRUE(library.loaded()) << library.error();
    auto* answer = library.function<PluginAnswer>("osTestPluginAnswer");
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(42, answer(41));
    EXPECT_EQ(nullptr, library.function<PluginAnswer>("noSuchFunction"));

    // From here on the pointer in answer must not be called, as the code behind it may be gone
    // from memory.
    library.free();
    EXPECT_FALSE(library.loaded());
    EXPECT_EQ(nullptr, library.function<PluginAnswer>("osTestPluginAnswer"));
}

TEST(DynamicLibraryTest, RefusesWhatItCannotLoadWithAReason)
{
    // Only a part of each reason is compared, which leaves the rest of the wording free. The last
    // case names a folder, which exists but cannot be loaded.
    const struct {
        const char* name;
        std::filesystem::path file;
        const char* reasonPart;
    } cases[] = {
        {"a bare name is never searched for", "libplatform_os_test_plugin.so", "not an absolute path"},
        {"a relative path", std::filesystem::path("os-test-plugin") / "libplatform_os_test_plugin.so", "not an absolute path"},
        {"a missing file", platform::os::programFolder() / "os-test-plugin" / "libmissing.so", "libmissing.so"},
        {"a file that is no library", platform::os::programFolder() / "os-test-plugin", "os-test-plugin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicLibrary library;
        EXPECT_FALSE(library.load(c.file));
        EXPECT_FALSE(library.loaded());
        EXPECT_NE(std::string::npos, library.error().find(c.reasonPart)) << library.error();
        EXPECT_EQ(nullptr, library.function<PluginAnswer>("osTestPluginAnswer"));
    }
}

TEST(DynamicLibraryTest, AMovedLibraryStaysLoadedInItsNewOwner)
{
    DynamicLibrary first(pluginFile());
    ASSERT_TRUE(first.loaded()) << first.error();
    DynamicLibrary second(std::move(first));
    EXPECT_TRUE(second.loaded());
    auto* answer = second.function<PluginAnswer>("osTestPluginAnswer");
    ASSERT_NE(nullptr, answer);
    // The plugin's function adds one, so 0 gives 1; a real call shows that the code is still
    // mapped after the move.
    EXPECT_EQ(1, answer(0));
}

} // namespace
