/*
 * Reads a skeleton text section by section, mostly word by word, into the bound record. A section
 * reader usually finds its end by consuming the keyword that opens the next section, so the
 * readers must be called in file order, each going on where the last one stopped. The version must
 * be read first, because it decides how unit lines are understood. Bones must be in the record
 * before the hierarchy, which links them by name. m_word is scratch space shared by the readers
 * and holds nothing worth keeping between calls.
 */
#include "fileio/formats/ASFParser.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/xml/NodeContainer.h"
#include "base/expr/values/StreamReaders.h"
#include "scene/model/services/IOOptions.h"

#include <map>
#include <vector>

// The words after ":version" and ":name" are read on the keyword's own line,
// so a header line left empty never takes the next section's keyword.

bool ASFParser::readVersion(std::istream& in)
{
    if (!skipToWord(in, kVersionKeyword))
        return false;
    m_word.clear();
    if (!readWordOnLine(in, m_word))
        return false;
    // Read like atof, whatever the user's locale.
    m_skeleton->setVersion(static_cast<float>(AdvXMLParser::parseDouble(m_word)));
    return true;
}

bool ASFParser::readName(std::istream& in)
{
    if (!skipToWord(in, kNameKeyword))
        return false;
    // The result of the line read is not tested here, so the word must start empty: a word left
    // from an earlier read would otherwise pass for the name and keep kDefaultName from being
    // used.
    m_word.clear();
    readWordOnLine(in, m_word);
    m_skeleton->setName(m_word.empty() ? std::string(kDefaultName) : m_word);
    return true;
}

bool ASFParser::readDocumentation(std::istream& in)
{
    std::string text;
    const bool ended = readUntilWord(in, text, kRootKeyword);
    m_skeleton->appendDocumentation(text);
    return ended;
}

namespace {

constexpr const char* kAsfCommentWord = "#";
constexpr const char* kAsfBeginWord = "begin";
constexpr const char* kAsfEndWord = "end";
// Open ends of a limit pair.
constexpr const char* kAsfOpenLower = "-inf";
// The bracket is part of the word because the stream splits at white space only: "(-inf inf)"
// gives "-inf" and "inf)" once the opening bracket is taken.
constexpr const char* kAsfOpenUpper = "inf)";

// The unit words of version 2.0 files, at their unit numbers.
constexpr const char* kAsfGrams = "g";
// readUnitLine stores the index found here as the unit number, so the order is fixed. ASFSaver
// writes from a list in the same order.
constexpr const char* kAsfLengthWords[] = {"m", "cm", "mm", "in", "ft", "yd"};
constexpr const char* kAsfRadians = "rad";
constexpr const char* kAsfRevolutions = "rev";

bool isAsfBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Separators in a row give no empty words: "a  b" split at blanks gives "a" and "b", and a text of
// separators alone gives an empty list.
std::vector<std::string> splitAsfWords(const std::string& text, const std::string& separators)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (separators.find(c) != std::string::npos) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// The rest of the line without the blanks that part it from its keyword.
std::string readAsfLineText(std::istream& in)
{
    std::string line;
    readRestOfLine(in, line);
    std::size_t start = 0;
    while (start < line.size() && isAsfBlank(line[start]))
        ++start;
    return line.substr(start);
}

std::vector<std::string> readAsfLineWords(std::istream& in)
{
    std::string line;
    readRestOfLine(in, line);
    return splitAsfWords(line, " \t");
}

// The next word read like atof; 0 when the stream has none.
float readAsfFloat(std::istream& in)
{
    // Taking a whole word first keeps the stream good when the word is no number; extracting a
    // float directly would set its fail state and end the loops that read the section.
    std::string word;
    in >> word;
    return static_cast<float>(AdvXMLParser::parseDouble(word));
}

int readAsfInt(std::istream& in)
{
    std::string word;
    in >> word;
    return AdvXMLParser::parseInt(word);
}

QX::Vector3 readAsfVector(std::istream& in)
{
    QX::Vector3 v;
    for (int i = 0; i < 3; ++i)
        v[i] = readAsfFloat(in);
    return v;
}

} // namespace

// The caller must set the scale beforehand, since it is changed only when a usable factor follows.
// "cm*2.54" gives unit "cm" and scale 2.54; "in/4" gives unit "in" and scale 0.25.
void ASFParser::readWordUnit(std::istream& in, std::string& unit, float& scale)
{
    std::string line;
    readRestOfLine(in, line);
    const std::vector<std::string> pieces = splitAsfWords(line, "*/ \t");
    unit = pieces.empty() ? std::string() : pieces[0];
    // The operator is looked up in the whole line, because splitting has removed it from the
    // pieces. Without one, as in "cm 2", the second word is ignored.
    const std::size_t op = line.find_first_of("*/");
    if (op == std::string::npos || pieces.size() < 2)
        return;
    const float factor = static_cast<float>(AdvXMLParser::parseDouble(pieces[1]));
    if (line[op] == '*')
        scale = factor;
    else if (factor != 0.0f)
        // A divisor of 0 has no reciprocal: the scale stays 1.
        scale = 1.0f / factor;
}

bool ASFParser::readUnits(std::istream& in)
{
    // The word ":units" needs no branch of its own: readUnitLine refuses it without reading
    // further, and the loop goes on with the next word.
    while (in >> m_word) {
        if (m_word == kAsfCommentWord)
            skipLine(in);
        else if (m_word == kDocumentationKeyword)
            return true;
        else
            readUnitLine(in, m_word);
    }
    return false;
}

// The keyword may be a reference to m_word, as it is when readUnits calls, so nothing here may
// read into m_word while the keyword is still being compared.
bool ASFParser::readUnitLine(std::istream& in, const std::string& keyword)
{
    ASFData::Skeleton& s = *m_skeleton;
    std::string unit;
    if (keyword == kMassKeyword) {
        s.m_massUnit = ASFData::Skeleton::kMassKilograms;
        s.m_massScale = 1.0f;
        if (s.hasWordUnits()) {
            readWordUnit(in, unit, s.m_massScale);
            if (unit == kAsfGrams)
                s.m_massUnit = ASFData::Skeleton::kMassGrams;
        } else {
            s.m_massScale = readAsfFloat(in);
        }
    } else if (keyword == kLengthKeyword) {
        s.m_lengthUnit = IOOptions::kDistanceInches;
        s.m_lengthScale = 1.0f;
        if (s.hasWordUnits()) {
            readWordUnit(in, unit, s.m_lengthScale);
            // A word outside the list matches nothing and leaves the inches set above.
            for (int i = 0; i < static_cast<int>(std::size(kAsfLengthWords)); ++i) {
                if (unit == kAsfLengthWords[i])
                    s.m_lengthUnit = i;
            }
        } else {
            s.m_lengthScale = readAsfFloat(in);
        }
    } else if (keyword == kAngleKeyword) {
        s.m_angleUnit = IOOptions::kAngleDegrees;
        s.m_angleScale = 1.0f;
        // Unlike mass and length, the angle is read as a word whatever the version, so there is no
        // branch on hasWordUnits.
        readWordUnit(in, unit, s.m_angleScale);
        if (unit == kAsfRadians)
            s.m_angleUnit = IOOptions::kAngleRadians;
        else if (unit == kAsfRevolutions)
            s.m_angleUnit = IOOptions::kAngleRevolutions;
    } else {
        return false;
    }
    return true;
}

bool ASFParser::readRoots(std::istream& in)
{
    // readDocumentation has already consumed the first ":root", so its root is opened before any
    // word is read. The record therefore gets a root even when the stream is already at its end.
    ASFData::Root* root = &m_skeleton->addRoot();
    while (in >> m_word) {
        if (m_word == kAsfCommentWord)
            skipLine(in);
        else if (m_word == kBoneDataKeyword)
            return true;
        else if (m_word == kRootKeyword)
            root = &m_skeleton->addRoot();
        else if (m_word == "id")
            root->m_id = readAsfInt(in);
        else if (m_word == "name")
            in >> root->m_name;
        else if (m_word == "order")
            root->m_order = readAsfLineText(in);
        else if (m_word == "axis")
            in >> root->m_axis;
        else if (m_word == "position")
            root->m_position = readAsfVector(in);
        else if (m_word == "orientation")
            root->m_orientation = readAsfVector(in);
        else if (m_word == "extraattr")
            root->m_extraAttr.push_back(readAsfLineWords(in));
        else if (m_word == "extraconst")
            root->m_extraConst.push_back(readAsfLineWords(in));
    }
    return false;
}

// Only "begin" and "#" mean anything between bones; other words are passed over. The bone is added
// before its block is read, so a block cut short by the end of the stream still leaves a bone with
// what it gave.
bool ASFParser::readBoneData(std::istream& in)
{
    while (in >> m_word) {
        if (m_word == kAsfCommentWord)
            skipLine(in);
        else if (m_word == kHierarchyKeyword)
            return true;
        else if (m_word == kAsfBeginWord)
            readBone(in, m_skeleton->addBone());
    }
    return false;
}

void ASFParser::readBone(std::istream& in, ASFData::Bone& bone)
{
    while (in >> m_word) {
        if (m_word == kAsfCommentWord) {
            skipLine(in);
        } else if (m_word == kAsfEndWord) {
            return;
        } else if (m_word == "id") {
            bone.m_id = readAsfInt(in);
        } else if (m_word == "name") {
            in >> bone.m_name;
        } else if (m_word == "direction") {
            bone.m_direction = readAsfVector(in);
        } else if (m_word == "length") {
            bone.m_length = readAsfFloat(in);
        } else if (m_word == "axis") {
            // A bone's axis line holds three numbers and then the order word, unlike a root's
            // axis, which is the order word alone.
            bone.m_axis = readAsfVector(in);
            in >> bone.m_axisOrder;
        } else if (m_word == "dof") {
            // The text is kept as written, for saving, while readDegrees works out the counts and
            // flags from it.
            bone.m_dof = readAsfLineText(in);
            readDegrees(bone);
        } else if (m_word == "limits") {
            // Relies on the dof line having come first: readLimits reads as many pairs as there
            // are degrees counted so far.
            readLimits(in, bone);
        } else if (m_word == "bodymass") {
            bone.m_bodyMass = readAsfFloat(in);
        } else if (m_word == "cofmass") {
            bone.m_cofMass = readAsfFloat(in);
            if (bone.m_cofMass > 0.0f)
                printConsoleLine(kCofMassWarning);
        } else if (m_word == "extraattr") {
            bone.m_extraAttr.push_back(readAsfLineWords(in));
        } else if (m_word == "extraconst") {
            bone.m_extraConst.push_back(readAsfLineWords(in));
        }
    }
}

// Only the letters t, r and l count a degree; the axis letter after them does not. "tx ry l" gives
// three degrees, one of them a rotation, with the flags for rotation about y and for stretching
// set.
void ASFParser::readDegrees(ASFData::Bone& bone)
{
    const std::string& dof = bone.m_dof;
    // A bone has room for kMaxDegrees degrees and their limits: further
    // degree letters are not counted.
    for (std::size_t i = 0; i < dof.size() && bone.m_dofCount < ASFData::Bone::kMaxDegrees; ++i) {
        const char c = dof[i];
        if (c == 't' || c == 'T') {
            ++bone.m_dofCount;
        } else if (c == 'r' || c == 'R') {
            ++bone.m_dofCount;
            ++bone.m_rotationDofCount;
            // An "r" at the very end of the text still counts as a rotation but sets no axis flag;
            // the zero character avoids reading past the text.
            const char axis = i + 1 < dof.size() ? dof[i + 1] : '\0';
            if (axis == 'x' || axis == 'X')
                bone.m_dofFlags[ASFData::Bone::kRotatesX] = true;
            else if (axis == 'y' || axis == 'Y')
                bone.m_dofFlags[ASFData::Bone::kRotatesY] = true;
            else if (axis == 'z' || axis == 'Z')
                bone.m_dofFlags[ASFData::Bone::kRotatesZ] = true;
        } else if (c == 'l' || c == 'L') {
            ++bone.m_dofCount;
            bone.m_dofFlags[ASFData::Bone::kStretches] = true;
        }
    }
}

// Pair n fills slots 2n (lower) and 2n + 1 (upper). With two degrees, "(-10 45) (-inf inf)" sets
// slot 0 to -10 and slot 1 to 45 and leaves slots 2 and 3 unset, which marks them as open. The
// degree limit in readDegrees keeps the slots within kMaxDegrees pairs.
void ASFParser::readLimits(std::istream& in, ASFData::Bone& bone)
{
    for (int degree = 0; degree < bone.m_dofCount; ++degree) {
        char c = '\0';
        // The search for the bracket crosses line ends, so each pair may stand on a line of its
        // own.
        while (in.get(c) && c != '(') {
        }
        if (!in)
            return;
        for (int side = 0; side < 2; ++side) {
            in >> m_word;
            if (m_word == kAsfOpenLower || m_word == kAsfOpenUpper)
                continue;
            QXData::JointLimit& limit = bone.m_limits[static_cast<std::size_t>(2 * degree + side)];
            limit.setValue(static_cast<float>(AdvXMLParser::parseDouble(m_word)));
            limit.setSet(true);
        }
    }
}

bool ASFParser::readHierarchy(std::istream& in)
{
    if (!skipToWord(in, kAsfBeginWord))
        return false;
    ASFData::Skeleton& s = *m_skeleton;
    // Each bone's parent so far: a bone gets one parent, and none of its
    // own descendants, so the tree has no loop for the walks that follow.
    std::map<const ASFData::Node*, const ASFData::Node*> parentOf;
    std::string line;
    while (std::getline(in, line)) {
        // The carriage return is a separator too, since getline leaves it at the end of a line
        // with Windows line ends and it would otherwise stick to the last name.
        const std::vector<std::string> words = splitAsfWords(line, " \t\r");
        if (words.empty() || words[0][0] == '#')
            continue;
        if (words[0] == kAsfEndWord)
            return true;
        // Roots are searched first, so a name shared by a root and a bone means the root when it
        // stands as parent.
        ASFData::Node* parent = s.findRoot(words[0]);
        if (!parent)
            parent = s.findBone(words[0]);
        if (!parent)
            return false;
        for (std::size_t i = 1; i < words.size(); ++i) {
            ASFData::Bone* child = s.findBone(words[i]);
            // The first parent named wins; a later line that lists the same bone again does not
            // move it.
            if (!child || parentOf.count(child))
                continue;
            bool closesLoop = false;
            // Climbs from the parent towards its root, looking for the child. After "a b" and "b
            // c", a line "c a" climbs c, b, a and meets the child, so that link is dropped. A bone
            // listed as its own child is caught at the first step. The climb ends because the
            // links accepted so far hold no loop.
            for (const ASFData::Node* n = parent; n && !closesLoop; n = parentOf.count(n) ? parentOf[n] : nullptr)
                closesLoop = n == child;
            if (closesLoop)
                continue;
            // The map serves the checks on later children; m_children is the link that stays in
            // the record.
            parentOf[child] = parent;
            parent->m_children.push_back(child);
        }
    }
    // A stream that ends without the closing "end" still counts as a hierarchy read.
    return true;
}

void ASFParser::readSkin(std::istream& in)
{
    if (!skipToWord(in, kSkinKeyword))
        return;
    // No keyword ends this section: it takes every word up to the end of the stream, so it has to
    // be the last one read.
    while (in >> m_word)
        m_skeleton->m_skin.push_back(m_word);
}
