#pragma once

#include "base/core/persist/LoadableFromXMLBase.h"

#include <string>

// An XML object kept in a file of its own: whole-file load and save.
class LoadableFromXML : public LoadableFromXMLBase {
public:
    using LoadableFromXMLBase::loadFromString;

    virtual bool load(const std::string& path);
    // Reads the file and loads it. Parse errors become InvalidXMLException
    // naming the file and line; a file that cannot be opened passes its
    // IOException on; a text under 20 bytes is "file too short" naming the file.
    virtual bool load(const std::string& path, const char* childName);
    // Creates the missing folders and replaces the file with the rendered
    // object, versions stamped.
    virtual void save(const std::string& path);
};
