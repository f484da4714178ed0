#pragma once

#include <string>

// The processor vendor, recorded by saved scenes under its short name.
namespace CpuInfo {

enum Vendor {
    None = 0, // not read yet, or neither vendor
    AMD = 1,
    Intel = 2,
};

// The cached vendor; read again while it is None.
int getVendor();

// "Athlon" for AMD, "Pentium" for Intel, "UnknownCPU" otherwise.
std::string getName();

// The vendor that a vendor identifier text names.
int vendorFromIdentifier(const std::string& identifier);

// The short name of a vendor value.
std::string nameOfVendor(int vendor);

} // namespace CpuInfo
