#pragma once

#include "fileio/formats/AMCMotion.h"

#include <ostream>
#include <string>

// The writer of Acclaim motion files, bound to the record it writes.
class AMCSaver {
public:
    static constexpr const char* kNoDataError =
        "Error in \"void AMCSaver::saveAMC(const String& file) const\": There is no data to save!.\n";
    // The file's name and kCannotOpenEnd follow.
    static constexpr const char* kCannotOpenError =
        "Error in \"void AMCSaver::saveAMC(const String& file) const\": Cannot open file ";
    static constexpr const char* kCannotOpenEnd = "for saving.\n";
    static constexpr const char* kVersionFormat = "%0.2f";
    // Between a frame's number and its time code.
    static constexpr const char* kTimecodeGap = "   ";

    // Not owned; the record must outlive the writing.
    void setData(const AMCData::Motion* motion) { m_motion = motion; }
    const AMCData::Motion* getData() const { return m_motion; }

    // Writes the record to the file, replacing it, after creating the
    // file's missing folders. QXException when the record holds no data
    // (the file is then left alone) or the file cannot be opened.
    void saveAMC(const std::string& file) const;
    // The file's text; QXException when the record holds no data.
    void write(std::ostream& out) const;

private:
    const AMCData::Motion* m_motion = nullptr;
};
