#pragma once

#include "fileio/formats/ASFSkeleton.h"

#include <ostream>
#include <string>

// The writer of Acclaim skeleton files, bound to the record it writes.
class ASFSaver {
public:
    static constexpr const char* kNoDataError =
        "Error in \"void ASFSaver::saveASF(const String& file) const\": There is no data to save!.\n";
    // The file's name and kCannotOpenEnd follow.
    static constexpr const char* kCannotOpenError =
        "Error in \"void ASFSaver::saveASF(const String& file) const\": Cannot open file ";
    static constexpr const char* kCannotOpenEnd = "for saving.\n";
    static constexpr const char* kHeaderLine = "# Acclaim Skeleton File, Produced by kestrova.";
    // Magnitudes below this are written as a bare 0.
    static constexpr float kZeroMagnitude = 1e-6f;
    // A unit's factor is written when it is further than this from 1.
    static constexpr float kUnitScaleTolerance = 1e-6f;
    // Further limit pairs start under the first one.
    static constexpr int kLimitIndent = 11;

    // The unit kinds of unitText.
    static constexpr int kMassUnitKind = 0;
    static constexpr int kLengthUnitKind = 1;
    static constexpr int kAngleUnitKind = 2;
    // A 2.0 unit line's text after its keyword: the kind's unit word
    // ("kg", "cm", "rad" ...) and, when the scale is further than
    // kUnitScaleTolerance from 1, "*" and the scale written plainly.
    static std::string unitText(int kind, int unit, float scale);
    // A number as the standard stream writes it by default, whatever the
    // locale.
    static std::string plainNumber(float value);

    // Not owned; the record must outlive the writing.
    void setData(const ASFData::Skeleton* skeleton) { m_skeleton = skeleton; }
    const ASFData::Skeleton* getData() const { return m_skeleton; }

    // Writes the record to the file, replacing it. QXException when the
    // record holds no data (the file is then left alone) or the file
    // cannot be opened.
    void saveASF(const std::string& file) const;
    // The file's text; QXException when the record holds no data.
    void write(std::ostream& out) const;

private:
    const ASFData::Skeleton* m_skeleton = nullptr;
};
