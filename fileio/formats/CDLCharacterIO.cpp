/*
 * Reads a character from a text file of keywords and values, building one body for each segment
 * and linking the segments' joints into a tree. Loading, checking and reading from a stream all go
 * through readInto, which resets the parser's state and runs readUnits, then readObject, which
 * calls readSegment until the word "end". These steps share m_word, the last word read: a step
 * that stops at a keyword leaves it there for the next one to find. A parent is looked up as soon
 * as it is named, so its segment must come before its children's. Odd but readable words are
 * collected in m_notes with their lines, and checkFileContent turns them into warnings.
 */
#include "fileio/formats/CDLCharacterIO.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/util/FlagScope.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/Element.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "fileio/NumberTextReader.h"
#include "physics/joints/HingeConstraint.h"
#include "physics/joints/HingeData.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/RPROJointData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/Geometry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kCdlComment = "#";
constexpr const char* kCdlEnd = "end";
constexpr const char* kCdlSegment = "segment";
// Hinge limits come from the rx pair whatever degree the "dof" line names.
constexpr int kCdlHingeDegree = 0;
// The words of the closed lists: the primitives, the angle units, the body
// axes, the keywords of the object's header and those of a segment.
constexpr std::array<std::string_view, 5> kCdlPrimitives = {"box", "sphere", "tube", "line", "billboard"};
constexpr std::array<std::string_view, 3> kCdlAngleUnits = {"degrees", "radians", "revolutions"};
constexpr std::array<std::string_view, 3> kCdlAxes = {"X", "Y", "Z"};
constexpr std::array<std::string_view, 3> kCdlHeaderKeywords = {"angles", "collisions", "#"};
// A word listed here marks its line as a keyword's line, so the words after it raise no note.
// "standin", "threshold" and "include" are listed only for that, as readSegment has no branch for
// them; a new keyword needs both an entry and a branch.
constexpr std::array<std::string_view, 19> kCdlSegmentKeywords = {
    "parent", "density",  "primitive", "centre",    "axis",    "bone_rotate", "length",
    "radius", "size",     "limits",    "dof",       "order",   "standin",     "threshold",
    "include", "translate", "rotate",  "scale",     "transform"};
constexpr const char* kCdlDegreeList = "rx, ry, rz, tx, ty or tz";

template <std::size_t N>
bool cdlInList(const std::array<std::string_view, N>& list, const std::string& word)
{
    return std::find(list.begin(), list.end(), word) != list.end();
}

// A value of a keyword passed by, not a keyword.
bool cdlIsNumber(const std::string& word)
{
    NumberTextReader number(word);
    float value = 0.0f;
    return number.readFloat(value) && number.atEnd();
}

// The geometry kind of a primitive word, without a word to the console.
std::string cdlPrimitiveKind(const std::string& word)
{
    // Each primitive is reduced to one of three kinds. An unknown word ends as a sphere, just as
    // "sphere" itself does, so callers that want to tell them apart test the list first.
    const auto& names = Geometry::kGeometryKindNames;
    if (word == "box" || word == "billboard")
        return names[Geometry::Cuboid];
    if (word == "tube" || word == "line")
        return names[Geometry::Sphyl];
    return names[Geometry::Sphere];
}

bool cdlStartsComment(const std::string& word)
{
    return !word.empty() && word.front() == '#';
}

// The index of a degree name, or -1.
int cdlDegreeIndex(const std::string& word)
{
    // The index matters beyond the name: it picks the degree's pair in Limits, at 2 * i and 2 * i
    // + 1, and is stored as the channel's kind by "order".
    for (int i = 0; i < CDLCharacterIO::kDegreeCount; ++i)
        if (word == CDLCharacterIO::kDegreeNames[static_cast<std::size_t>(i)])
            return i;
    return -1;
}

float cdlNumber(const std::string& word)
{
    // strtof never refuses: a word that is no number gives 0, an empty word at the end of the file
    // too, and "1.5abc" gives 1.5.
    return std::strtof(word.c_str(), nullptr);
}

void cdlAddTranslation(QX::Matrix4& m, const QX::Vector3& offset)
{
    // Row 3 holds the translation. The offset is added as it stands, not turned by the matrix's
    // rotation.
    for (int i = 0; i < 3; ++i)
        m(3, i) += offset[i];
}

// R := R * M on the rotation block; M's rows given.
void cdlTurnRotation(QX::Matrix4& m, const float (&rows)[3][3])
{
    // The product is built aside because each element needs a whole row of the old m; writing in
    // place would mix new values into the rest of the row. Row 3 is left alone, so an "axis" line
    // gives the same result before or after "centre".
    float result[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                result[i][j] += m(i, k) * rows[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m(i, j) = result[i][j];
}

// A quarter turn about Y, and one about X.
constexpr float kCdlAxisXTurn[3][3] = {{0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
// Row 2 of each table is where the Z axis ends up: (1, 0, 0) in the one above and (0, 1, 0) here.
// A body lying along Z is thus laid along X or Y.
constexpr float kCdlAxisYTurn[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}};

} // namespace

CDLCharacterIO::CDLCharacterIO()
{
    IOOptions& options = getImportOptions();
    options.scale = 1.0f;
    options.massScale = 1.0f;
    options.isYUp = true;
    options.distanceUnit = IOOptions::kDistanceMetres;
    options.angleUnit = IOOptions::kAngleDegrees;
    // Copied once the import options are complete, so both directions start alike. The units a
    // file names later change the import options only.
    setExportOptions(options);
    getNumberFormat().setFloatFormat(kFloatFormat);
    getNumberFormat().setIntFormat(kIntFormat);
}

void CDLCharacterIO::saveToXML(AdvXMLParser::Element& parent) const
{
    saveOptions(parent.addElement(kKey));
}

void CDLCharacterIO::loadFromXML(AdvXMLParser::Element& element)
{
    loadFromElement(element);
}

void CDLCharacterIO::loadFromFile(const std::string& path)
{
    // Cleared first, because readSegment adds its bodies and joints to whatever the character
    // already holds.
    QXData::CharacterData* character = getCharacter();
    if (character)
        character->reset();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw QXException(kOpenError + path);
    // Counting reads the whole file one extra time, so it is done only when someone is there to
    // see the progress.
    if (getProgressClient()) {
        reportRange(0, countSegments(path));
        reportMessage(kProgressText);
    }
    printConsoleLine(kOpenedLine);
    // Throws when the file cannot be parsed, so the round trip below runs only on a character read
    // to its "end".
    readFile(in, character, path);
    in.close();
    roundTripCharacter();
}

// Unlike readFile, this reports a broken structure as false and lets exceptions through as they
// are, having no path to name.
bool CDLCharacterIO::readCharacter(std::istream& in)
{
    return readInto(in, getCharacter());
}

bool CDLCharacterIO::readInto(std::istream& in, QXData::CharacterData* character)
{
    // Both pointers are borrowed for this call. All other state starts afresh, so one object can
    // read several files; m_notes and m_channels keep their content after the return for
    // checkFileContent and findChannels.
    m_in = &in;
    m_into = character;
    m_word.clear();
    m_line = 1;
    m_wordLine = 0;
    m_valuesLine = 0;
    m_notes.clear();
    m_channels.clear();
    m_segmentsRead = 0;
    // The order is fixed: the search only runs forward, so "units" has to stand before "object",
    // and without it the object is not tried.
    const bool parsed = readUnits() && readObject();
    m_in = nullptr;
    m_into = nullptr;
    return parsed;
}

void CDLCharacterIO::readFile(std::istream& in, QXData::CharacterData* character, const std::string& path)
{
    bool parsed = false;
    try {
        parsed = readInto(in, character);
    } catch (const NotFoundException&) {
        throw; // names the missing parent itself
    } catch (const DuplicateNameException&) {
        throw;
    } catch (const QXException& refused) {
        // A size no shape can hold (a negative radius, a number that is no
        // number): the message names the file as well.
        throw QXException(kParseError + path + "\n" + refused.what());
    }
    // False stands for a structure that breaks off: no "units", no "object", no segment, or no
    // closing "end". A null character ends here as well.
    if (!parsed)
        throw QXException(kParseError + path + "\n");
}

void CDLCharacterIO::checkFileContent(const std::string& path, bool)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw QXException(kOpenError + path);
    // The content is read into a throwaway character, so a check adds nothing to the one
    // getCharacter() returns.
    QXData::CharacterData scratch;
    {
        // Silences the console lines for this block only; the flag's scope also ends when readFile
        // throws.
        const FlagScope checking(m_checking);
        readFile(in, &scratch, path);
    }
    for (const auto& [line, text] : m_notes)
        addImportWarning({path, line, text});
}

void CDLCharacterIO::noteUnknownWord(const std::string& text)
{
    // The words after a keyword on its line, known or not, are its values
    // ("collisions on").
    if (m_wordLine == m_valuesLine)
        return;
    m_valuesLine = m_wordLine;
    m_notes.emplace_back(m_wordLine, text);
}

std::string CDLCharacterIO::geometryKindName(const std::string& word)
{
    if (word == "line")
        printConsoleLine(kLineFallback);
    else if (word == "billboard")
        printConsoleLine(kBillboardFallback);
    else if (!cdlInList(kCdlPrimitives, word))
        printConsoleLine(kUnknownGeometry);
    return cdlPrimitiveKind(word);
}

int CDLCharacterIO::countSegments(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    int count = 0;
    std::string word;
    // A "segment" inside a comment is counted too. The number only sets the progress range, so it
    // need not match the segments read.
    while (in >> word)
        if (word == kCdlSegment)
            ++count;
    return count;
}

std::unique_ptr<QXData::RelationshipData> CDLCharacterIO::makeJoint(int degreeCount, const Limits& limits) const
{
    // The number of words on the "dof" line alone chooses the kind of joint; which degrees they
    // name plays no part.
    switch (degreeCount) {
    case kNullJointDegrees:
        return std::make_unique<QXData::NullRelationshipData>();
    case kHingeDegrees: {
        auto hinge = std::make_unique<QXData::HingeData>();
        if (QXData::HingeConstraint* frame = hinge->getHingeFrame())
            for (int which = 0; which < 2; ++which) {
                // A pair holds the lower limit at which 0 and the upper at 1. Limits the file did
                // not give are not passed on, so the hinge keeps its own, and the other kinds of
                // joint take none from here.
                const QXData::JointLimit& limit = limits[static_cast<std::size_t>(2 * kCdlHingeDegree + which)];
                if (limit.isSet())
                    frame->setJointLimit(limit, kCdlHingeDegree, which);
            }
        return hinge;
    }
    case kSkeletalDegrees:
        return makeSkeletalJoint(kOrdinaryBone);
    case kRPRODegrees:
        return std::make_unique<QXData::RPROJointData>();
    default:
        return nullptr;
    }
}

const std::vector<ChannelValue>* CDLCharacterIO::findChannels(const std::string& segment) const
{
    // The pointer leads into m_channels and is good only until the next read clears the map. Null
    // means no segment of that name was read.
    const auto found = m_channels.find(segment);
    return found == m_channels.end() ? nullptr : &found->second;
}

int CDLCharacterIO::nextChar()
{
    // Line ends are counted here and uncounted in putBack; reading a newline from m_in directly
    // would put the line numbers of all later notes out.
    const int c = m_in->get();
    if (c == '\n')
        ++m_line;
    return c;
}

void CDLCharacterIO::putBack(int c)
{
    // Only the character just read may be given back, and not the end of the file, as unget steps
    // back by one whatever c is.
    m_in->unget();
    if (c == '\n')
        --m_line;
}

bool CDLCharacterIO::readWord()
{
    m_word.clear();
    int c = nextChar();
    while (c != std::char_traits<char>::eof() && std::isspace(c))
        c = nextChar();
    // Taken after the white space is passed, so it is the line of the word's first character and
    // not of the word before.
    m_wordLine = m_line;
    while (c != std::char_traits<char>::eof() && !std::isspace(c)) {
        m_word.push_back(static_cast<char>(c));
        c = nextChar();
    }
    // The white space that ended the word may be the line's end, which
    // readWordOnLine must still see.
    if (c != std::char_traits<char>::eof())
        putBack(c);
    // False comes only at the end of the input, with m_word left empty.
    return !m_word.empty();
}

bool CDLCharacterIO::readWordOnLine()
{
    int c = m_in->peek();
    while (c == ' ' || c == '\t' || c == '\r') {
        m_in->get();
        c = m_in->peek();
    }
    // The newline stays in the stream, so further calls keep returning false until readWord passes
    // it. m_word still holds the last word of the line.
    if (c == '\n' || c == std::char_traits<char>::eof())
        return false;
    return readWord();
}

void CDLCharacterIO::skipLine()
{
    // Since readWord gives back the white space after a word, a "#" alone on its line loses just
    // that line and not the one below.
    int c = nextChar();
    while (c != '\n' && c != std::char_traits<char>::eof())
        c = nextChar();
}

bool CDLCharacterIO::skipTo(const char* keyword)
{
    // The word at hand is tried first: a segment ends by reading the next "segment", which would
    // be lost if the search began with a fresh word.
    if (m_word == keyword)
        return true;
    while (readWord()) {
        if (m_word == keyword)
            return true;
        // Keywords inside a comment must not be found, so the rest of its line is dropped.
        if (cdlStartsComment(m_word))
            skipLine();
    }
    return false;
}

float CDLCharacterIO::readNumber()
{
    // Takes the next word wherever it stands, on a later line too, so a keyword with too few
    // numbers uses up the words that follow it.
    readWord();
    return cdlNumber(m_word);
}

bool CDLCharacterIO::readUnits()
{
    if (!skipTo("units"))
        return false;
    readWord();
    if (m_word == "m")
        getImportOptions().distanceUnit = IOOptions::kDistanceMetres;
    else
        m_notes.emplace_back(m_wordLine, "the unit \"" + m_word + "\" after \"units\" is none the reader converts "
                                         "(m); lengths are read in the import's unit");
    // An unknown unit is noted but does not stop the read; the unit set before stays in force.
    return true;
}

bool CDLCharacterIO::readObject()
{
    if (!skipTo("object"))
        return false;
    readWord();
    if (QXData::CharacterData* character = m_into)
        character->setName(m_word);
    // Stops with "segment" still in m_word, where readSegment looks for it.
    while (readWord() && m_word != kCdlSegment) {
        if (m_word == "angles") {
            readWord();
            // Only a copy is lowered, so "Degrees" is accepted while the note quotes the word as
            // the file has it.
            std::string unit = m_word;
            toLowerCase(unit);
            if (unit == "degrees")
                getImportOptions().angleUnit = IOOptions::kAngleDegrees;
            else if (unit == "radians")
                getImportOptions().angleUnit = IOOptions::kAngleRadians;
            else if (unit == "revolutions")
                getImportOptions().angleUnit = IOOptions::kAngleRevolutions;
            else
                m_notes.emplace_back(m_wordLine, "the angle unit \"" + m_word + "\" is none of " +
                                                     alternativesText(kCdlAngleUnits) +
                                                     "; angles are read in the import's unit");
        } else if (m_word == kCdlComment) {
            skipLine();
        } else if (cdlInList(kCdlHeaderKeywords, m_word)) {
            m_valuesLine = m_wordLine;
        } else if (!cdlIsNumber(m_word)) {
            noteUnknownWord("the word \"" + m_word + "\" is no keyword of the object's header (" +
                            alternativesText(kCdlHeaderKeywords) + "); it is passed by");
        }
        // "collisions": no effect.
    }
    // Each segment leaves "segment", "end" or, at the end of the file, an empty word in m_word.
    // The empty word makes the next readSegment return false, so a file without "end", or without
    // segments, is refused.
    while (m_word != kCdlEnd) {
        reportStep();
        if (!readSegment())
            return false;
    }
    skipLine();
    return true;
}

void CDLCharacterIO::readLimitPair(QXData::JointLimit& lower, QXData::JointLimit& upper)
{
    const IOOptions& options = getImportOptions();
    // The file gives the upper limit first: "rx 90 -45" allows from -45 to 90. The two reads must
    // stay in this order.
    upper.setValue(options.fromAngleUnit(readNumber()));
    upper.setSet(true);
    lower.setValue(options.fromAngleUnit(readNumber()));
    lower.setSet(true);
}

void CDLCharacterIO::readTransform(QX::Matrix4* target)
{
    QX::Matrix4 read;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            read(row, column) = readNumber();
        // Each row has a fourth word, which is read and dropped; with the last row that makes 16
        // words.
        readWord();
    }
    QX::Vector3 translation;
    for (int i = 0; i < 3; ++i)
        translation[i] = readNumber();
    readWord();
    // Tested only after all 16 words are taken, so the reader stands in the same place with or
    // without a joint.
    if (!target)
        return;
    translation = getImportOptions().importLength(translation);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            (*target)(i, j) = read(i, j);
        (*target)(3, i) = translation[i];
    }
}

void CDLCharacterIO::applyEulerRotation(QX::Matrix4& target, float x, float y, float z) const
{
    const QX::Vector3 radians = getImportOptions().fromAngleUnit(QX::Vector3(x, y, z));
    QX::Matrix4 turn;
    turn.rotateX(radians[0]);
    turn.rotateY(radians[1]);
    turn.rotateAxisAngle(QX::Vector3(0.0f, 0.0f, 1.0f), radians[2]);
    // The product takes in the whole matrix, so a translation already in target is turned as well,
    // unlike in cdlTurnRotation. The order of the file's lines therefore counts: what "translate"
    // adds after "rotate" is not turned.
    target = target * turn;
}

bool CDLCharacterIO::readSegment()
{
    if (!skipTo(kCdlSegment) || !readWord())
        return false;
    QXData::CharacterData* character = m_into;
    if (!character)
        return false;
    // A copy, because m_word changes with the next read while the name is needed to the end.
    const std::string segment = m_word;
    const IOOptions& options = getImportOptions();

    auto made = std::make_unique<QXData::MetaBodyData>();
    QXData::MetaBodyData& body = *made;
    body.setName(segment + kBodySuffix);
    body.setInertialBody(std::make_unique<QXData::InertialBodyData>());
    body.setRefFrameValue(kParentRefFrame);
    // The character owns the body from here on; the reference stays good because only the pointer
    // to it moves.
    character->addMetaBody(body.getName(), std::move(made));
    QXData::InertialBodyData& inertial = *body.getInertialBody();
    Geometry& shape = inertial.getGeometry();

    // The joint is owned here until it is handed over at the end, while parent only points at one
    // the character already holds.
    std::unique_ptr<QXData::RelationshipData> joint;
    QXData::StoredJoint* parent = nullptr;
    bool hadDof = false;
    std::string degreeNames;
    std::vector<ChannelValue> channels;
    Limits limits;

    // "limits" ends at a word it does not take, which is then read as the
    // next keyword instead of a fresh one.
    bool pending = false;
    while (pending || readWord()) {
        pending = false;
        // This is a reference to m_word and changes as soon as a branch reads on, so a branch must
        // not test it after that.
        const std::string& word = m_word;
        if (word == kCdlEnd || word == kCdlSegment)
            break;
        if (cdlInList(kCdlSegmentKeywords, word))
            m_valuesLine = m_wordLine;
        if (word == "parent") {
            readWord();
            QXData::StoredJoint* root = character->getRoot();
            // The root is tried by name first; other names are looked up among the joints added so
            // far.
            parent = root && m_word == root->getName() ? root : &character->getRelationship(m_word);
        } else if (word == "density") {
            inertial.setDensity(readNumber() / options.massScale);
        } else if (word == "primitive") {
            readWord();
            if (!cdlInList(kCdlPrimitives, m_word))
                m_notes.emplace_back(m_wordLine, "the primitive \"" + m_word + "\" of segment \"" + segment +
                                                     "\" is none of " + alternativesText(kCdlPrimitives) +
                                                     "; the segment is a sphere");
            shape.setTypeString(m_checking ? cdlPrimitiveKind(m_word) : geometryKindName(m_word));
        } else if (word == "centre") {
            QX::Vector3 centre;
            for (int i = 0; i < 3; ++i)
                centre[i] = readNumber();
            centre = options.importLength(centre);
            // Sets the translation outright, so the last "centre" counts and the body's rotation
            // stays.
            for (int i = 0; i < 3; ++i)
                body.getLocalTMRef()(3, i) = centre[i];
        } else if (word == "axis") {
            readWord();
            if (m_word == "X")
                cdlTurnRotation(body.getLocalTMRef(), kCdlAxisXTurn);
            else if (m_word == "Y")
                cdlTurnRotation(body.getLocalTMRef(), kCdlAxisYTurn);
            else if (!cdlInList(kCdlAxes, m_word))
                m_notes.emplace_back(m_wordLine, "the axis \"" + m_word + "\" of segment \"" + segment +
                                                     "\" is none of " + alternativesText(kCdlAxes) +
                                                     "; the body lies along Z");
        } else if (word == "bone_rotate") {
            // Depends on an earlier "primitive" line having made the shape a Sphyl. For other
            // shapes the three numbers stay unread here, and the main loop passes them by.
            if (shape.getKind() == Geometry::Sphyl) {
                const float x = readNumber();
                const float y = readNumber();
                const float z = readNumber();
                applyEulerRotation(body.getLocalTMRef(), x, y, z);
            }
        } else if (word == "length") {
            shape.setParam1(readNumber());
        } else if (word == "radius") {
            shape.setParam0(readNumber());
        } else if (word == "size") {
            // The three values share their places with "radius" (the first) and "length" (the
            // second), so whichever line comes later wins.
            const float a = readNumber();
            const float b = readNumber();
            const float c = readNumber();
            shape.setParam0(a);
            shape.setParam1(b);
            shape.setParam2(c);
        } else if (word == "limits") {
            // The list may run over several lines: it goes on for as long as a degree name follows
            // a pair.
            while (readWord()) {
                const int degree = cdlDegreeIndex(m_word);
                if (degree < 0) {
                    pending = true;
                    break;
                }
                // The lower limit goes to the even place: "rx 90 -45" puts -45 at index 0 and 90
                // at index 1.
                readLimitPair(limits[static_cast<std::size_t>(2 * degree)],
                              limits[static_cast<std::size_t>(2 * degree + 1)]);
            }
        } else if (word == "dof") {
            hadDof = true;
            degreeNames.clear();
            int count = 0;
            while (readWordOnLine()) {
                if (cdlDegreeIndex(m_word) < 0)
                    m_notes.emplace_back(m_wordLine, "\"dof\" of segment \"" + segment + "\" names \"" + m_word +
                                                         "\", which is no degree of freedom (" + kCdlDegreeList + ")");
                // The names are run together, as in "rxryrz", for the search "order" makes later.
                // An unknown name still counts towards the kind of joint.
                degreeNames += m_word;
                ++count;
            }
            // The joint gets the limits read so far, so "limits" has to come before "dof". In the
            // same way "translate", "rotate" and "transform" act only after it, for until then
            // there is no joint to move.
            joint = makeJoint(count, limits);
            if (joint)
                joint->setIsRendered(false);
            else if (!m_checking)
                printConsoleLine(kNoJointKindLine + segment);
        } else if (word == "order") {
            // A second "order" line replaces the first.
            channels.clear();
            while (readWordOnLine()) {
                const int degree = cdlDegreeIndex(m_word);
                if (degree < 0) {
                    m_notes.emplace_back(m_wordLine, "\"order\" of segment \"" + segment + "\" names \"" + m_word +
                                                         "\", which is no degree of freedom (" + kCdlDegreeList +
                                                         "); it is passed by");
                    continue;
                }
                // Only the degrees the "dof" line gives.
                if (hadDof && degreeNames.find(m_word) == std::string::npos)
                    continue;
                channels.push_back(ChannelValue{degree, 0.0f});
            }
        } else if (word == "translate") {
            QX::Vector3 offset;
            int count = 0;
            while (readWordOnLine()) {
                // Only the first three numbers move the joint.
                if (count < kTranslateValues)
                    offset[count] = cdlNumber(m_word);
                ++count;
            }
            // With fewer than three numbers the joint is not moved at all. Several "translate"
            // lines add up.
            if (joint && count >= kTranslateValues)
                cdlAddTranslation(joint->getLocalTMRef(), options.importLength(offset));
        } else if (word == "rotate") {
            const float x = readNumber();
            const float y = readNumber();
            const float z = readNumber();
            if (joint)
                applyEulerRotation(joint->getLocalTMRef(), x, y, z);
        } else if (word == "scale") {
            if (!m_checking)
                printConsoleLine(kScaleWarning);
        } else if (word == "transform") {
            // Replaces the rotation and translation that earlier "rotate" and "translate" lines
            // gave the joint.
            readTransform(joint ? &joint->getLocalTMRef() : nullptr);
        } else if (word == kCdlComment) {
            skipLine();
        } else if (!cdlInList(kCdlSegmentKeywords, word) && !cdlIsNumber(word)) {
            // The values of the keyword before it on its line ("standin")
            // are passed by with it.
            noteUnknownWord("the word \"" + word + "\" in segment \"" + segment +
                            "\" is no keyword a segment holds; it is passed by, with the values after it");
        }
        // "standin", "threshold", "include" and the values of keywords
        // passed by: skipped.
    }

    // A segment whose "dof" line named no joint kind has no joint; one
    // without a "dof" line, and the object's first segment when it names no
    // parent, are the root's, which its children name as their parent.
    const bool isRootSegment = !hadDof || (m_segmentsRead == 0 && !parent);
    // Raised only after the test above, which needs 0 for the first segment.
    ++m_segmentsRead;
    QXData::StoredJoint* target = isRootSegment ? character->getRoot() : joint.get();
    // Null when the "dof" line led to no joint; the body is then kept without a joint naming it.
    if (target) {
        target->setName(segment);
        if (auto* relationship = dynamic_cast<QXData::RelationshipData*>(target)) {
            // The joint refers to its body by name, which is why the body was named and added
            // before.
            relationship->setMetaBodyName1(body.getName());
            // As every reader's joints: what moves the joint, a take or the
            // physics of a run, is recorded frame by frame.
            relationship->setAddToFrameBuffer(true);
        }
        target->setRefFrameValue(kParentRefFrame);
    }
    // Kept under the segment's name for findChannels; the list is empty when the segment had no
    // "order" line.
    m_channels[segment] = std::move(channels);
    body.createMarker(*character, shape);
    body.setRefFrameValue(kParentRefFrame);
    // A joint without a parent stays out of the character and is released
    // here.
    if (joint && parent && !isRootSegment) {
        // The plain pointer is taken before the move, which leaves joint empty. The character
        // becomes the owner, and the parent is then given the joint as its child.
        QXData::RelationshipData* adopted = joint.get();
        character->addRelationship(std::move(joint));
        parent->addChildJoint(adopted);
    }
    return true;
}
