#pragma once

#include "fileio/formats/ASFSkeleton.h"

#include <istream>
#include <string>

// Reads the sections of an Acclaim skeleton file from a text stream into
// the skeleton record it is bound to, one reader per section, in the file's
// order: version, name, units, documentation, roots, bone data, hierarchy
// and skin. Unknown words are skipped; a lone "#" word ends its line.
class ASFParser {
public:
    static constexpr const char* kVersionKeyword = ":version";
    static constexpr const char* kNameKeyword = ":name";
    // Ends the documentation: the first root section starts here.
    static constexpr const char* kRootKeyword = ":root";
    // The name of a skeleton whose file gives none.
    static constexpr const char* kDefaultName = "character01";
    static constexpr const char* kDocumentationKeyword = ":documentation";
    static constexpr const char* kBoneDataKeyword = ":bonedata";
    static constexpr const char* kHierarchyKeyword = ":hierarchy";
    static constexpr const char* kSkinKeyword = ":skin";
    // The unit lines.
    static constexpr const char* kMassKeyword = "mass";
    static constexpr const char* kLengthKeyword = "length";
    static constexpr const char* kAngleKeyword = "angle";
    // Printed when a bone gives a centre of mass.
    static constexpr const char* kCofMassWarning = "ASFLoader: Warning: imported \"cofmass\" data may need scaling!";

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
    // The ":units" lines up to ":documentation" (consumed). Each "mass",
    // "length" and "angle" line first sets its unit and scale back to
    // kilograms, inches and degrees at scale 1; word units with an optional
    // "*" or "/" factor from version 2.0 on, plain scales before. False when
    // the stream ends first.
    bool readUnits(std::istream& in);
    // One unit line after its keyword (kMassKeyword, kLengthKeyword or
    // kAngleKeyword, already read): the unit and scale set back to
    // kilograms, inches or degrees at scale 1, then read from the rest of
    // the line by the record's version's rule. False, nothing read, for
    // any other keyword.
    bool readUnitLine(std::istream& in, const std::string& keyword);
    // The first root's keywords, a further ":root" starting the next root,
    // up to ":bonedata" (consumed). False when the stream ends first.
    bool readRoots(std::istream& in);
    // The "begin" ... "end" bone blocks up to ":hierarchy" (consumed).
    // False when the stream ends first.
    bool readBoneData(std::istream& in);
    // The parent lines between "begin" and "end". False when there is no
    // "begin" or a line names a parent that is no root or bone; the lines
    // before stay read. Children name bones; an unknown one, and one that
    // would give a bone a second parent or close a loop, is skipped.
    bool readHierarchy(std::istream& in);
    // The file names after ":skin", if the file has that section.
    void readSkin(std::istream& in);

private:
    // The unit line's rest split into its word and the factor after "*"
    // (or the reciprocal of the one after "/"); the scale stays 1 without.
    void readWordUnit(std::istream& in, std::string& unit, float& scale);
    void readBone(std::istream& in, ASFData::Bone& bone);
    void readDegrees(ASFData::Bone& bone);
    void readLimits(std::istream& in, ASFData::Bone& bone);

    ASFData::Skeleton* m_skeleton;
    // The word just read.
    std::string m_word;
};
