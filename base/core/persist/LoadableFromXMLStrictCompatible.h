#pragma once

#include "base/core/persist/ManagedFileDataObject.h"

// A file document that saves itself (versions stamped) and can be loaded from
// a named child of the root.
class LoadableFromXMLStrictCompatible : public ManagedFileDataObject {
public:
    using ManagedFileDataObject::load;

    // Writes the rendered object to the path; folders are not created.
    void save(const std::string& path, int unused) override;
    bool load(const std::string& path, const char* childName) override;
};
