#pragma once

#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedChild.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// A program installed where its data folder cannot be written, as after an
// install to a root-owned prefix, for the child of a death test. The child
// gives up root first (see UnprivilegedChild.h), so the read-only folder
// stops it whoever runs the tests.
namespace testsupport {

struct ReadOnlyInstall {
    std::filesystem::path root;
    // Read-only, with read-only files: what the install shipped.
    std::filesystem::path data;
    // What XDG_STATE_HOME names for the rest of the child.
    std::filesystem::path state;

    // Makes the data folder writable again and removes everything; call it
    // before the checks, which end the child.
    void remove() const
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data, error))
            ::chmod(entry.path().c_str(), 0700);
        ::chmod(data.c_str(), 0700);
        std::filesystem::remove_all(root, error);
    }
};

// In the child: gives up root, writes each shipped file (its path relative
// to the data folder, its bytes) into a fresh data folder, makes the folder,
// its sub-folders and the files read-only and points XDG_STATE_HOME at an
// empty folder beside it. Ends the child as enterUnprivilegedChild does, or
// through a failed check when the data folder could still be written.
inline ReadOnlyInstall enterReadOnlyInstall(const std::map<std::string, std::string>& shipped)
{
    ReadOnlyInstall install;
    install.root = enterUnprivilegedChild("kestrova-install");
    install.data = install.root / "data";
    install.state = install.root / "state";
    std::filesystem::create_directories(install.data);
    for (const auto& [name, bytes] : shipped) {
        const std::filesystem::path file = install.data / name;
        std::filesystem::create_directories(file.parent_path());
        TempDir::writeFile(file, bytes);
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(install.data))
        ::chmod(entry.path().c_str(), entry.is_directory() ? 0555 : 0444);
    ::chmod(install.data.c_str(), 0555);
    ::setenv("XDG_STATE_HOME", install.state.c_str(), 1);
    CHILD_CHECK(::access(install.data.c_str(), W_OK) != 0);
    return install;
}

} // namespace testsupport
