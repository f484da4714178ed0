// The mutant pass over the program's own motion exports. A take of the
// size motion capture gives (26 joints in five chains below the hips, 120
// frames) is imported from a BVH file and written by the program as BVH,
// AMC (2.0 and 1.1), ASF, dotXSI, FBX (ASCII and binary) and V; each file
// is then damaged in many seeded ways: a character other than a digit, a
// sign, a point or an exponent dropped, doubled or put in, a line dropped,
// doubled or run into the next, the file cut short inside a line, a number
// turned into a word, or one number swapped for another of the file (in the
// binary files, four bytes copied over four others). Each damaged file is
// imported the way Import does it: the scan, the check, then the character
// and the motion (the AMC and V files onto the take's figure, selected). It
// is refused (an error, or a box shown), read with a warning that names the
// file and a place in it, a line or a byte of a binary file (told), read
// exactly as the whole file reads (its joints, frames and rate), read as
// another valid file by a rule checked on the damage (the file cut at a
// line end, a shorter file of whole records; an ASF ":units" line dropped
// whole, whose unit's default holds; a BVH joint's name changed into
// another whole name given nowhere else; a number swapped that leaves the
// joints and the frames as they were, or bytes of a binary file changed in
// place that do so and keep the rate, outside any name or type word, which
// is only other values), or read
// as something else: a silent mis-read, each listed with its damage. A
// warning on the whole export counts as a mis-read too.
//
// A refusal counts as told only when its message names the damaged file and
// a place in it; the others are counted apart and shown, faults to mend.
//
// motion_mutants [mutants per format, 300] [seed, 1] [folder to keep the
// whole exports and every mis-read mutant in, none]
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "fileio/formats/Acclaim2MotionIO.h"
#include "fileio/formats/AcclaimIO.h"
#include "fileio/formats/BVHIO.h"
#include "fileio/formats/FBXIO.h"
#include "fileio/formats/VIO.h"
#include "fileio/formats/XSIIO.h"
#include "platform/os/MessageHook.h"
#include "runtime/RuntimeRegistration.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/services/ImportWarning.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/FrameBufferPositions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <stdexcept>
#include <sstream>
#include <tuple>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// Five chains of five joints below the hips, as a figure's legs, spine
// and arms are.
constexpr int kTakeChains = 5;
constexpr int kChainJoints = 5;
constexpr int kTakeFrames = 120;
constexpr float kSameValue = 1e-4f;
constexpr const char* kRootJoint = "Hips";

void writeChain(std::string& text, int chain, int joint, const std::string& indent)
{
    char line[128];
    if (joint == kChainJoints) {
        text += indent + "End Site\n" + indent + "{\n" + indent + "\tOFFSET 0 -4 0\n" + indent + "}\n";
        return;
    }
    text += indent + "JOINT Chain" + std::to_string(chain) + "_" + std::to_string(joint) + "\n" + indent + "{\n";
    std::snprintf(line, sizeof line, "\tOFFSET %.2f %.2f %.2f\n", joint == 0 ? 2.0 * (chain - 2) : 0.0,
                  joint == 0 ? 5.0 : -6.0 - joint, joint == 0 ? 0.5 : 0.25);
    text += indent + line;
    text += indent + "\tCHANNELS 3 Zrotation Xrotation Yrotation\n";
    writeChain(text, chain, joint + 1, indent + "\t");
    text += indent + "}\n";
}

// A walk of smooth turns: every value changes from frame to frame, no two
// joints alike.
std::string takeText()
{
    std::string text = "HIERARCHY\nROOT Hips\n{\n\tOFFSET 0 0 0\n"
                       "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n";
    for (int chain = 0; chain < kTakeChains; ++chain)
        writeChain(text, chain, 0, "\t");
    text += "}\nMOTION\nFrames: " + std::to_string(kTakeFrames) + "\nFrame Time: 0.04\n";
    for (int f = 0; f < kTakeFrames; ++f) {
        char value[32];
        std::snprintf(value, sizeof value, "%.3f 35 %.3f", 0.8 * f, 0.3 * std::sin(0.1 * f));
        std::string line = value;
        for (int i = 0; i < 3 + 3 * kTakeChains * kChainJoints; ++i) {
            std::snprintf(value, sizeof value, " %.2f", 40.0 * std::sin(0.07 * f * (1 + i % 5) + 0.37 * i));
            line += value;
        }
        text += line + "\n";
    }
    return text;
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A character and the recording it is read into, as a scene holds them.
struct Figure {
    QXData::CharacterData character;
    FrameBuffer buffer;
    FrameBufferIterator& cursor() { return buffer.getRecordIterator(); }
    ImportRequest request(bool selected)
    {
        ImportRequest request;
        request.target = &character;
        request.result = selected ? &character : nullptr;
        request.cursor = &cursor();
        return request;
    }
    void record()
    {
        character.registerBufferedTransforms(nullptr, &cursor());
        while (cursor().getNumFrames() < 2)
            cursor().recordNextFrame();
    }
};

// What an import gave: the joints with their parents, then every recorded
// frame's joint transforms.
struct Reading {
    std::string names;
    std::vector<float> values;
    int frames = 0;
    // The rate the take plays at.
    float rate = 0.0f;
    // What the check told the person about the file without refusing it.
    std::vector<ImportWarning> warnings;
};

Reading readingOf(Figure& figure)
{
    Reading reading;
    FrameBufferIterator& cursor = figure.cursor();
    reading.frames = cursor.getNumFrames();
    reading.rate = cursor.getFrameRate();
    // The character's joints as read; asking their names and transforms
    // changes nothing.
    for (const auto& [name, held] : figure.character.getRelationships()) {
        QXData::StoredJoint* parent = const_cast<QXData::StoredJoint&>(*held).getParentJoint();
        reading.names += name + "<" + (parent ? parent->getName() : std::string()) + ";";
    }
    for (int f = 0; f < reading.frames; ++f) {
        cursor.goToFrame(f);
        for (const auto& [name, held] : figure.character.getRelationships()) {
            const QX::Matrix4& tm = const_cast<QXData::StoredJoint&>(*held).getTMForBuffer(&cursor);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    reading.values.push_back(tm(r, c));
        }
    }
    return reading;
}

bool sameReading(const Reading& a, const Reading& b)
{
    if (a.names != b.names || a.frames != b.frames || a.rate != b.rate || a.values.size() != b.values.size())
        return false;
    for (std::size_t i = 0; i < a.values.size(); ++i)
        if (!(std::fabs(a.values[i] - b.values[i]) <= kSameValue))
            return false;
    return true;
}

// One format's import of a file into a fresh figure, as Import runs it.
using Importer = std::function<Reading(const std::string& path)>;

// The cursor the joints' transforms are read and written through, for as
// long as it lives.
class CurrentCursor {
public:
    explicit CurrentCursor(FrameBufferIterator& cursor) { FrameBufferPositions::setCurrent(&cursor); }
    ~CurrentCursor() { FrameBufferPositions::setCurrent(nullptr); }
    CurrentCursor(const CurrentCursor&) = delete;
    CurrentCursor& operator=(const CurrentCursor&) = delete;
};

// The file's character, and its motion unless it holds none.
template <typename IO, bool kWithMotion = true>
Reading importWhole(const std::string& path)
{
    Figure figure;
    const CurrentCursor current(figure.cursor());
    IO io;
    io.setImportRequest(figure.request(false));
    io.scanFile(path);
    // The node the import dialog offers for the take's figure.
    if constexpr (kWithMotion)
        io.getImportOptions().rootNodeName = kRootJoint;
    io.checkImportFile(path, false);
    const std::vector<ImportWarning> warnings = io.getImportWarnings();
    io.importCharacter(path, figure.request(false));
    figure.record();
    if constexpr (kWithMotion)
        io.importMotion(path, figure.request(false));
    Reading reading = readingOf(figure);
    reading.warnings = warnings;
    return reading;
}

// A box the reader shows (the V reader tells of a file it cannot read in
// one) ends the import as a refusal does.
class BoxesRefuse {
public:
    BoxesRefuse()
    {
        m_previous = platform::os::setMessageHook(
            [](const std::string& caption, const std::string& text, platform::os::MessageIcon) {
                throw std::runtime_error(caption + ": " + text);
            });
    }
    ~BoxesRefuse() { platform::os::setMessageHook(m_previous); }
    BoxesRefuse(const BoxesRefuse&) = delete;
    BoxesRefuse& operator=(const BoxesRefuse&) = delete;

private:
    platform::os::MessageHook m_previous;
};

// The motion onto a character selected in the scene, built by the Builder
// format from the whole skeleton file (the ASF one for AMC, the take's BVH
// for V).
template <typename Builder, typename MotionIO>
Reading importMotionOnto(const std::string& skeleton, const std::string& path)
{
    Figure figure;
    const CurrentCursor current(figure.cursor());
    {
        Builder builder;
        builder.setImportMotion(false);
        builder.setImportRequest(figure.request(false));
        builder.scanFile(skeleton);
        builder.importCharacter(skeleton, figure.request(false));
    }
    figure.record();
    MotionIO io;
    io.setImportRequest(figure.request(true));
    const BoxesRefuse boxes;
    io.scanFile(path);
    io.checkImportFile(path, true);
    const std::vector<ImportWarning> warnings = io.getImportWarnings();
    io.importMotion(path, figure.request(true));
    Reading reading = readingOf(figure);
    reading.warnings = warnings;
    return reading;
}

bool keepsNumbers(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
}

struct Mutant {
    std::string text;
    std::string damage;
    // The whole line the damage dropped, and its number; none for other
    // damage.
    std::string droppedLine;
    int droppedAt = 0;
    // One number swapped for another (four bytes for four in a binary file).
    bool swapped = false;
};

// Whether the file is text: no NUL among its bytes.
bool isText(const std::string& text)
{
    return text.find('\0') == std::string::npos;
}

// One damage of the text, by the generator; none that gives another valid
// number.
Mutant mutate(const std::string& text, std::mt19937& random)
{
    const auto pick = [&random](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    const auto lineAt = [&text](std::size_t at) {
        return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    };
    // A place whose character does not make a number.
    const auto freePlace = [&]() {
        for (;;) {
            const std::size_t at = pick(text.size());
            if (!keepsNumbers(text[at]))
                return at;
        }
    };
    static const std::string kPutIn[] = {"x", "=", ":", "#", "{", "}", ",", "\"", "\t", " ", "\n", std::string(1, '\0'),
                                         "\xC2\xB2", "\xC3\xB2", "SI_Null", "begin", "end", "Model::"};
    Mutant mutant;
    mutant.text = text;
    std::string& t = mutant.text;
    // The span of the number word around a digit, if one is found.
    const auto numberAround = [&t, &pick]() -> std::optional<std::pair<std::size_t, std::size_t>> {
        for (int tries = 0; tries < 1000; ++tries) {
            const std::size_t at = pick(t.size());
            if (!(t[at] >= '0' && t[at] <= '9'))
                continue;
            std::size_t begin = at;
            while (begin > 0 && keepsNumbers(t[begin - 1]))
                --begin;
            std::size_t end = at;
            while (end < t.size() && keepsNumbers(t[end]))
                ++end;
            // A whole word, not the digits of a name ("Chain2_1").
            const auto namePart = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
            if ((begin > 0 && namePart(t[begin - 1])) || (end < t.size() && namePart(t[end])))
                continue;
            return std::pair(begin, end);
        }
        return std::nullopt;
    };
    switch (pick(10)) {
    case 8:
    case 9: {
        mutant.swapped = true;
        if (!isText(t) && t.size() > 8) {
            const std::size_t from = pick(t.size() - 4);
            const std::size_t to = pick(t.size() - 4);
            mutant.damage = "4 bytes at " + std::to_string(from) + " copied over those at " + std::to_string(to);
            t.replace(to, 4, text.substr(from, 4));
            break;
        }
        const auto into = numberAround();
        const auto from = numberAround();
        if (!into || !from)
            break;
        const std::string word = text.substr(from->first, from->second - from->first);
        mutant.damage = "number \"" + t.substr(into->first, into->second - into->first) + "\" on line " +
                        std::to_string(lineAt(into->first)) + " swapped for \"" + word + "\" of line " +
                        std::to_string(lineAt(from->first));
        t.replace(into->first, into->second - into->first, word);
        break;
    }
    case 0: {
        const std::size_t at = freePlace();
        mutant.damage = "dropped byte " + std::to_string(static_cast<int>(static_cast<unsigned char>(t[at]))) +
                        " on line " + std::to_string(lineAt(at));
        t.erase(at, 1);
        break;
    }
    case 1: {
        const std::size_t at = freePlace();
        mutant.damage = "doubled byte " + std::to_string(static_cast<int>(static_cast<unsigned char>(t[at]))) +
                        " on line " + std::to_string(lineAt(at));
        t.insert(at, 1, t[at]);
        break;
    }
    case 2: {
        const std::size_t at = pick(t.size());
        const std::string& put = kPutIn[pick(std::size(kPutIn))];
        mutant.damage = "put in \"" + (put[0] ? put : std::string("\\0")) + "\" on line " + std::to_string(lineAt(at));
        t.insert(at, put);
        break;
    }
    case 3:
    case 4:
    case 5: {
        std::vector<std::size_t> starts = {0};
        for (std::size_t i = 0; i + 1 < t.size(); ++i)
            if (t[i] == '\n')
                starts.push_back(i + 1);
        const std::size_t line = pick(starts.size());
        const std::size_t begin = starts[line];
        const std::size_t end = line + 1 < starts.size() ? starts[line + 1] : t.size();
        const std::string whole = t.substr(begin, end - begin);
        const int kind = static_cast<int>(pick(3));
        if (kind == 0) {
            mutant.damage = "dropped line " + std::to_string(line + 1);
            mutant.droppedLine = whole;
            mutant.droppedAt = static_cast<int>(line) + 1;
            t.erase(begin, end - begin);
        } else if (kind == 1) {
            mutant.damage = "doubled line " + std::to_string(line + 1);
            t.insert(begin, whole);
        } else {
            mutant.damage = "cut short inside line " + std::to_string(line + 1);
            // After the line's first character and before its line feed.
            const std::size_t inside = whole.back() == '\n' ? whole.size() - 1 : whole.size();
            const std::size_t cut = begin + 1 + (inside > 1 ? pick(inside - 1) : 0);
            t.erase(cut);
        }
        break;
    }
    default: {
        // A number word turned into a word that is none.
        if (const auto number = numberAround()) {
            const auto [begin, end] = *number;
            const std::string word = pick(2) ? "x" : "nan";
            mutant.damage = "number \"" + t.substr(begin, end - begin) + "\" on line " + std::to_string(lineAt(begin)) +
                            " made \"" + word + "\"";
            t.replace(begin, end - begin, word);
        }
        break;
    }
    }
    return mutant;
}

struct Tally {
    // Refused naming the file and a place in it, and refused without: a
    // refusal that leaves the person to search the file is a fault to mend.
    int refused = 0;
    int refusedUnplaced = 0;
    int told = 0;
    int same = 0;
    int valid = 0;
    int misread = 0;
};

// Whether a mutant is another valid file of the format, one a writer could
// have meant: the rule each format states, checked on the damage itself.
using ValidRule = std::function<bool(const std::string& whole, const Mutant&)>;

// Cut at a line end: the whole file's first lines, each whole with its line
// feed, are a shorter file of whole records, which no reader can tell from
// one written so.
bool cutAtALineEnd(const std::string& whole, const Mutant& mutant)
{
    return !mutant.text.empty() && mutant.text.back() == '\n' && mutant.text.size() < whole.size() &&
           whole.compare(0, mutant.text.size(), mutant.text) == 0;
}

// A BVH joint renamed: the one line the damage changed names a joint
// ("ROOT" or "JOINT" and one word) in both files, and the name, given
// nowhere else, is another whole name, as a writer may have named it.
bool bvhJointRenamed(const std::string& whole, const Mutant& mutant)
{
    if (cutAtALineEnd(whole, mutant))
        return true;
    std::istringstream before(whole);
    std::istringstream after(mutant.text);
    std::string was;
    std::string now;
    int changed = 0;
    std::string wasLine;
    std::string nowLine;
    while (true) {
        const bool moreBefore = static_cast<bool>(std::getline(before, was));
        const bool moreAfter = static_cast<bool>(std::getline(after, now));
        if (!moreBefore || !moreAfter) {
            if (moreBefore || moreAfter)
                return false;
            break;
        }
        if (was != now) {
            ++changed;
            wasLine = was;
            nowLine = now;
        }
    }
    if (changed != 1)
        return false;
    const auto jointName = [](const std::string& line) -> std::optional<std::string> {
        std::istringstream words(line);
        std::string keyword;
        std::string name;
        std::string extra;
        if (!(words >> keyword >> name) || (words >> extra) || (keyword != "ROOT" && keyword != "JOINT"))
            return std::nullopt;
        const bool whole = std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        });
        return whole && !name.empty() ? std::optional<std::string>(name) : std::nullopt;
    };
    const std::optional<std::string> oldName = jointName(wasLine);
    const std::optional<std::string> newName = jointName(nowLine);
    const auto count = [](const std::string& text, const std::string& word) {
        std::size_t found = 0;
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            ++found;
        return found;
    };
    return oldName && newName && count(whole, *oldName) == 1 && count(mutant.text, *newName) == 1;
}

// An ASF ":units" line dropped whole: a file may leave out its mass,
// length or angle line and take that unit's default.
bool asfUnitLineDropped(const std::string& whole, const Mutant& mutant)
{
    if (cutAtALineEnd(whole, mutant))
        return true;
    std::istringstream dropped(mutant.droppedLine);
    std::string keyword;
    if (mutant.droppedAt == 0 || !(dropped >> keyword) ||
        (keyword != "mass" && keyword != "length" && keyword != "angle"))
        return false;
    // The section the line stood in: the last ":" keyword above it.
    std::istringstream lines(whole);
    std::string line;
    std::string section;
    for (int at = 1; at < mutant.droppedAt && std::getline(lines, line); ++at)
        if (!line.empty() && line[0] == ':')
            section = line.substr(0, line.find_first_of(" \t\r"));
    return section == ":units";
}

// Whether the check told the person of the damaged file: a warning naming
// the file and a place in it.
bool toldOf(const Reading& reading, const std::string& path)
{
    return !reading.warnings.empty() &&
           std::all_of(reading.warnings.begin(), reading.warnings.end(),
                       [&path](const ImportWarning& warning) { return warning.file == path && warning.hasPlace(); });
}

// Whether a refusal names the damaged file and a place in it: a line, a
// byte, or a numbered record, frame or key.
bool namesFileAndPlace(const std::string& message, const std::string& path)
{
    static const std::regex kPlace(R"(\b(line|byte|record|frame|key) [0-9]+)", std::regex::icase);
    return message.find(path) != std::string::npos && std::regex_search(message, kPlace);
}

// The bytes of a binary file that belong to words (names, type words, keys
// of records): runs of at least kWordRun letters, digits and the marks names
// are made of. Four bytes copied over any of them is no change of a value.
constexpr std::size_t kWordRun = 4;

std::vector<bool> wordBytes(const std::string& bytes)
{
    const auto wordByte = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ' ' || c == '<' || c == '>' ||
               c == '-' || c == ':' || c == '|';
    };
    std::vector<bool> inWord(bytes.size(), false);
    std::size_t run = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && wordByte(bytes[i])) {
            ++run;
            continue;
        }
        if (run >= kWordRun)
            std::fill(inWord.begin() + static_cast<std::ptrdiff_t>(i - run),
                      inWord.begin() + static_cast<std::ptrdiff_t>(i), true);
        run = 0;
    }
    return inWord;
}

// Whether a binary file changed in place changed bytes of a word.
bool changedAWord(const std::string& whole, const std::string& damaged, const std::vector<bool>& inWord)
{
    for (std::size_t i = 0; i < whole.size(); ++i)
        if (whole[i] != damaged[i] && inWord[i])
            return true;
    return false;
}

Tally runFormat(const char* name, const std::filesystem::path& whole, const Importer& import, const ValidRule& valid,
                int count, unsigned seed, const std::filesystem::path& folder, const std::filesystem::path& keep)
{
    const std::string text = readFile(whole);
    const Reading expected = import(whole.string());
    Tally tally;
    // A file of our own reads without a word.
    for (const ImportWarning& warning : expected.warnings) {
        std::printf("  %s export warned: %s\n", name, warning.message().c_str());
        ++tally.misread;
    }
    std::mt19937 random(seed);
    const std::filesystem::path damaged = folder / ("damaged" + whole.extension().string());
    const std::vector<bool> inWord = isText(text) ? std::vector<bool>() : wordBytes(text);
    constexpr int kUnplacedShown = 12;
    for (int i = 0; i < count; ++i) {
        const Mutant mutant = mutate(text, random);
        if (mutant.text == text) {
            --i;
            continue;
        }
        writeFile(damaged, mutant.text);
        // In a binary file, bytes changed in place may be another number
        // of a value, as a number swapped is in a text, but not when they
        // are bytes of a name or a type word: a channel's component or a
        // body's name changed into another is other motion. The take's
        // rate is kept too: a number of its own, not a joint's value.
        const bool inPlace = !isText(text) && mutant.text.size() == text.size();
        const bool onlyValues = inPlace ? !changedAWord(text, mutant.text, inWord) : mutant.swapped;
        try {
            const Reading reading = import(damaged.string());
            if (toldOf(reading, damaged.string())) {
                ++tally.told;
            } else if (!reading.warnings.empty()) {
                ++tally.misread;
                std::printf("  %s mutant %d: %s warned without its file and place\n", name, i + 1,
                            mutant.damage.c_str());
            } else if (sameReading(reading, expected)) {
                ++tally.same;
            } else if (valid(text, mutant) || (onlyValues && reading.names == expected.names &&
                                                  reading.frames == expected.frames &&
                                                  (!inPlace || reading.rate == expected.rate))) {
                // A number swapped that leaves the joints and the frames is
                // only other values, which any writer may have written.
                ++tally.valid;
            } else {
                ++tally.misread;
                std::printf("  %s mutant %d: %s read as other motion\n", name, i + 1, mutant.damage.c_str());
                if (!keep.empty())
                    writeFile(keep / (whole.stem().string() + "-" + std::to_string(i + 1) + whole.extension().string()),
                              mutant.text);
            }
        } catch (const std::exception& refusal) {
            // Every refusal of the readers, whatever its kind, by what it
            // tells.
            if (namesFileAndPlace(refusal.what(), damaged.string())) {
                ++tally.refused;
            } else if (++tally.refusedUnplaced <= kUnplacedShown) {
                std::printf("  %s mutant %d: %s refused without its file and place: %s\n", name, i + 1,
                            mutant.damage.c_str(), refusal.what());
            }
        }
    }
    std::printf("%-8s %4d mutants: %4d refused with file and place, %4d refused without, %4d told with file and "
                "place, %4d read exactly, %4d another valid file, %4d silent mis-reads\n",
                name, count, tally.refused, tally.refusedUnplaced, tally.told, tally.same, tally.valid, tally.misread);
    return tally;
}


constexpr const char* kUsage = "usage: motion_mutants [mutants per format, 300] [seed, 1] [folder to keep the whole "
                                "exports and every mis-read mutant in]\n";
constexpr int kDefaultCount = 300;
constexpr unsigned kDefaultSeed = 1;

// A whole number of at least `least`, the whole argument; none otherwise.
std::optional<long> wholeArgument(const char* text, long least)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < least || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::optional<long> count = argc > 1 ? wholeArgument(argv[1], 1) : std::optional<long>(kDefaultCount);
    const std::optional<long> seedArgument =
        argc > 2 ? wholeArgument(argv[2], 0) : std::optional<long>(kDefaultSeed);
    if (argc > 4 || !count || !seedArgument) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const unsigned seed = static_cast<unsigned>(*seedArgument);
    registerLibrariesUpToRuntime();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kestrova-motion-mutants-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    // The take, recorded as a scene records an import.
    const std::filesystem::path take = folder / "take.bvh";
    writeFile(take, takeText());
    Figure figure;
    std::optional<CurrentCursor> current(std::in_place, figure.cursor());
    BVHIO bvh;
    bvh.setImportRequest(figure.request(false));
    bvh.scanFile(take.string());
    bvh.importCharacter(take.string(), figure.request(false));
    figure.record();
    bvh.importMotion(take.string(), figure.request(false));

    // The exports, as the Export command writes them.
    const auto exportTo = [&figure](QXFileIO& io, const std::filesystem::path& path) {
        IOOptions& options = io.getExportOptions();
        options.startFrame = 0;
        options.endFrame = figure.cursor().getNumFrames() - 2;
        options.frameRate = figure.cursor().getFrameRate();
        io.setExportRequest(io.makeExportRequest(&figure.character, &figure.cursor()),
                            FileIOInterface::TargetState::MadeAfresh);
        io.exportFile(path.string());
    };
    const std::filesystem::path ownBVH = folder / "take_export.bvh";
    const std::filesystem::path binaryFBX = folder / "take_binary.fbx";
    const std::filesystem::path v = folder / "take.v";
    const std::filesystem::path asf = folder / "take.asf";
    const std::filesystem::path amc20 = folder / "take20.amc";
    const std::filesystem::path amc11 = folder / "take11.amc";
    const std::filesystem::path xsi = folder / "take.xsi";
    const std::filesystem::path fbx = folder / "take.fbx";
    AcclaimIO skeleton;
    exportTo(skeleton, asf);
    Acclaim2MotionIO motion20;
    motion20.setFileVersion(Acclaim2MotionIO::kVersion20);
    exportTo(motion20, amc20);
    Acclaim2MotionIO motion11;
    motion11.setFileVersion(Acclaim2MotionIO::kVersion11);
    exportTo(motion11, amc11);
    XSIIO dotXSI;
    exportTo(dotXSI, xsi);
    FBXIO fbxIO;
    fbxIO.getExportOptions().useAscii = true;
    exportTo(fbxIO, fbx);
    FBXIO binaryIO;
    binaryIO.getExportOptions().useAscii = false;
    exportTo(binaryIO, binaryFBX);
    BVHIO ownExport;
    exportTo(ownExport, ownBVH);
    VIO vIO;
    exportTo(vIO, v);
    current.reset();

    const std::string skeletonPath = asf.string();
    const auto onto = [skeletonPath](const std::string& path) {
        return importMotionOnto<AcclaimIO, Acclaim2MotionIO>(skeletonPath, path);
    };
    const std::string takePath = take.string();
    const auto vOnto = [takePath](const std::string& path) { return importMotionOnto<BVHIO, VIO>(takePath, path); };
    // A file of one's own in place of a mutant: how the AMC import onto
    // the take's skeleton reads it.
    if (const char* own = std::getenv("MOTION_MUTANTS_AMC")) {
        try {
            const Reading read = onto(own);
            std::printf("%s: %s\n", own,
                        sameReading(read, onto(amc11.string())) || sameReading(read, onto(amc20.string()))
                            ? "read exactly"
                            : "read as other motion");
        } catch (const std::exception& refusal) {
            std::printf("%s: refused: %s\n", own, refusal.what());
        }
    }
    const std::filesystem::path keep = argc > 3 ? std::filesystem::path(argv[3]) : std::filesystem::path();
    if (!keep.empty())
        std::filesystem::create_directories(keep);
    Tally all;
    for (const auto& [name, file, import, valid] :
         std::vector<std::tuple<const char*, std::filesystem::path, Importer, ValidRule>>{
             {"BVH", ownBVH, importWhole<BVHIO>, bvhJointRenamed},
             {"AMC 2.0", amc20, onto, cutAtALineEnd},
             {"AMC 1.1", amc11, onto, cutAtALineEnd},
             {"ASF", asf, importWhole<AcclaimIO, false>, asfUnitLineDropped},
             {"dotXSI", xsi, importWhole<XSIIO>, cutAtALineEnd},
             {"FBX", fbx, importWhole<FBXIO>, cutAtALineEnd},
             {"FBX bin", binaryFBX, importWhole<FBXIO>, cutAtALineEnd},
             {"V", v, vOnto, cutAtALineEnd}}) {
        const Tally tally = runFormat(name, file, import, valid, static_cast<int>(*count), seed, folder, keep);
        all.misread += tally.misread;
    }
    if (!keep.empty()) {
        for (const std::filesystem::path& file : {ownBVH, asf, amc20, amc11, xsi, fbx, binaryFBX, v})
            std::filesystem::copy_file(file, keep / file.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return all.misread == 0 ? 0 : 1;
}
