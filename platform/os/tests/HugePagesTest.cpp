#include "platform/os/HugePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// The VmFlags of the mapping of /proc/self/smaps that holds the address.
std::string vmFlagsAt(std::uintptr_t address)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long start = 0;
        unsigned long long end = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &start, &end) == 2 && line.find(':') > line.find('-')) {
            inside = address >= start && address < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

bool hasFlag(const std::string& flags, const std::string& flag)
{
    std::istringstream words(flags);
    std::string word;
    while (words >> word)
        if (word == flag)
            return true;
    return false;
}

} // namespace

// The advice covers the whole huge pages inside the room and nothing
// outside it: the mapping's head, before the first whole huge page, is not
// advised.
TEST(HugePages, AdvisesTheWholeHugePagesInsideTheRoom)
{
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "the kernel has no transparent huge pages";
    const std::size_t size = 4 * kHugePage;
    void* mapping = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    // A room that starts a page after a huge page's start holds whole huge
    // pages only from the next one on.
    const std::uintptr_t firstWhole = (start + kHugePage - 1) / kHugePage * kHugePage;
    platform::os::adviseHugePages(reinterpret_cast<void*>(firstWhole + 4096), 2 * kHugePage);
    EXPECT_FALSE(hasFlag(vmFlagsAt(firstWhole), "hg"));
    EXPECT_TRUE(hasFlag(vmFlagsAt(firstWhole + kHugePage), "hg")) << vmFlagsAt(firstWhole + kHugePage);
    EXPECT_FALSE(hasFlag(vmFlagsAt(firstWhole + 2 * kHugePage), "hg"));
    ::munmap(mapping, size);
}
