#pragma once

#include "fileio/formats/ASFSkeleton.h"

#include <istream>
#include <string>

// Reads a whole Acclaim skeleton file into the record it is bound to.
class ASFLoader {
public:
    // The start of the error of a file that cannot be opened; the file's
    // name and a line feed follow.
    static constexpr const char* kCannotOpenError = "Error in \"int loadASF(const String& file) \": Cannot open file ";
    // The start of the error of a file that is not whole; the file's name,
    // its line and the fault follow.
    static constexpr const char* kDamagedFileError = "Error in \"int loadASF(const String& file) \": File ";

    explicit ASFLoader(ASFData::Skeleton& skeleton) : m_skeleton(&skeleton) {}

    // Resets the record and reads the file into it. True, and the record
    // then holds data, when every section was read; false for a file
    // without ":version", ":name" or a hierarchy "begin", or whose
    // hierarchy names an unknown parent: what was read before stays in the
    // record. A file that cannot be opened raises QXException.
    bool loadASF(const std::string& file);
    // The same from a stream.
    bool load(std::istream& in);

private:
    ASFData::Skeleton* m_skeleton;
};
