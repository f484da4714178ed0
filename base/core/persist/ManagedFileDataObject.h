#pragma once

#include "base/core/persist/DirtyOrClean.h"
#include "base/core/persist/LoadableFromXMLBase.h"

#include <string>

// A document kept in a file of its own, with a modified flag: what a file
// project remembers as the content of its files.
class ManagedFileDataObject : public DirtyOrClean<LoadableFromXMLBase> {
public:
    using LoadableFromXMLBase::loadFromString;

    // Back to the empty document; the default does nothing.
    virtual void reset(int mode);
    virtual bool load(const std::string& path);
    virtual void save(const std::string& path, int unused) = 0;
    virtual bool load(const std::string& path, const char* childName) = 0;

protected:
    // The whole-file load of strict documents. Parse and format errors become
    // InvalidXMLException naming the file; every other QXException (a file
    // that cannot be read, a text too short, the object's own error) becomes
    // IOException "Failed to load <path>: " and its own message. With
    // failedToLoadLines the run log
    // says "Failed to load <path>" for parse and format errors too.
    bool loadStrict(const std::string& path, const char* childName, bool failedToLoadLines);
};
