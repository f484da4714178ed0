#pragma once

#include "fileio/formats/ASFSkeleton.h"

#include <istream>
#include <string>

// Reads the header sections of an Acclaim skeleton file from a text stream
// into the skeleton record it is bound to, in the file's order: version,
// name, then (after the units) the documentation.
class ASFParser {
public:
    static constexpr const char* kVersionKeyword = ":version";
    static constexpr const char* kNameKeyword = ":name";
    // Ends the documentation: the first root section starts here.
    static constexpr const char* kRootKeyword = ":root";
    // The name of a skeleton whose file gives none.
    static constexpr const char* kDefaultName = "character01";

    explicit ASFParser(ASFData::Skeleton& skeleton) : m_skeleton(&skeleton) {}

    // Skips to ":version" and reads the number after it on that line into
    // the version. False, the record unchanged, when the stream ends before
    // the keyword or the line holds no number word.
    bool readVersion(std::istream& in);
    // Skips to ":name" and reads the word after it on that line into the
    // name; nothing there gives kDefaultName. False, the record unchanged,
    // when the stream ends before the keyword.
    bool readName(std::istream& in);
    // Appends the text up to the word ":root" (consumed, not appended) to
    // the documentation: every character as it comes, and each word that
    // starts with ':' whole, so other keywords stay in the text. False when
    // the stream ends first; what was read is kept.
    bool readDocumentation(std::istream& in);

private:
    ASFData::Skeleton* m_skeleton;
    // The word just read.
    std::string m_word;
};
