/*
 * Turns the platform's vendor identifier into a vendor number and that number into a short name.
 * getName chains both steps through getVendor, which caches the number.
 */
#include "base/core/threads/CpuInfo.h"

#include "platform/os/ProcessorVendor.h"

#include <atomic>

namespace CpuInfo {

int vendorFromIdentifier(const std::string& identifier)
{
    if (identifier == "AuthenticAMD")
        return AMD;
    if (identifier == "GenuineIntel")
        return Intel;
    return None;
}

std::string nameOfVendor(int vendor)
{
    switch (vendor) {
    case AMD:
        return "Athlon";
    case Intel:
        return "Pentium";
    default:
        return "UnknownCPU";
    }
}

int getVendor()
{
    static std::atomic<int> cached{None};
    int vendor = cached.load();
    // None also means "not cached", so an unrecognised processor is looked up again on every call.
    if (vendor == None) {
        vendor = vendorFromIdentifier(platform::os::processorVendorIdentifier());
        cached.store(vendor);
    }
    return vendor;
}

std::string getName()
{
    return nameOfVendor(getVendor());
}

} // namespace CpuInfo
