#pragma once

#include "base/core/persist/ManagedFileDataObject.h"

// A file document that is only ever loaded through this base: saving does
// nothing and loading always loads the root.
class LoadableFromXMLStrict : public ManagedFileDataObject {
public:
    using ManagedFileDataObject::load;

    void save(const std::string& path, int unused) override;
    bool load(const std::string& path, const char* childName) override;
};
