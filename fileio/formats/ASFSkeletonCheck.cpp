#include "fileio/formats/ASFSkeletonCheck.h"

#include "base/core/util/StringUtils.h"
#include "fileio/NumberTextReader.h"
#include "fileio/formats/ASFParser.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kAsfCheckUnits = ":units";
constexpr const char* kAsfCheckBegin = "begin";
constexpr const char* kAsfCheckEnd = "end";
constexpr const char* kAsfCheckOpenLower = "-inf";
constexpr const char* kAsfCheckOpenUpper = "inf";
// The unit words of version 2.0 files, as the reader knows them.
constexpr const char* kAsfCheckMassWords[] = {"kg", "g"};
constexpr const char* kAsfCheckLengthWords[] = {"m", "cm", "mm", "in", "ft", "yd"};
constexpr const char* kAsfCheckAngleWords[] = {"deg", "rad", "rev"};
// Keywords followed by that many numbers.
struct AsfCheckNumbers {
    const char* keyword;
    int count;
};
constexpr AsfCheckNumbers kAsfCheckRootNumbers[] = {{"id", 1}, {"position", 3}, {"orientation", 3}};
constexpr AsfCheckNumbers kAsfCheckBoneNumbers[] = {{"id", 1},       {"direction", 3}, {"length", 1},
                                          {"bodymass", 1}, {"cofmass", 1},   {"axis", 3}};
// The words of the closed lists: a "dof" line's degrees, a root's
// "order" channels (either in any case), and the orders of the three axes.
constexpr const char* kAsfCheckDegreeWords[] = {"rx", "ry", "rz", "tx", "ty", "tz", "l"};
constexpr const char* kAsfCheckOrderWords[] = {"tx", "ty", "tz", "rx", "ry", "rz"};
constexpr const char* kAsfCheckAxisOrders[] = {"XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX"};
// What every bone block of a whole file gives.
constexpr const char* kAsfCheckBoneNeeds[] = {"name", "direction", "length"};

std::string asfQuoted(std::string_view word)
{
    return "\"" + std::string(word) + "\"";
}

template <std::size_t N>
bool asfInList(const char* const (&list)[N], std::string_view word)
{
    std::string lowered(word);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string raised(word);
    std::transform(raised.begin(), raised.end(), raised.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return std::find_if(std::begin(list), std::end(list),
                        [&](const char* entry) { return lowered == entry || raised == entry; }) != std::end(list);
}

bool asfWholeNumber(std::string_view word)
{
    NumberTextReader number(word);
    float value = 0.0f;
    return !word.empty() && number.readFloat(value) && number.atEnd();
}

// The file's words with their lines; "#" ends its line's words.
class AsfCheckWords {
public:
    explicit AsfCheckWords(std::string_view text) : m_text(text) {}

    // The next word, empty at the end of the text.
    std::string_view next()
    {
        for (;;) {
            skipBlanks(true);
            if (m_at >= m_text.size())
                return {};
            const std::size_t start = m_at;
            while (m_at < m_text.size() && !isBlank(m_text[m_at]) && m_text[m_at] != '\n')
                ++m_at;
            const std::string_view word = m_text.substr(start, m_at - start);
            m_line = m_lineAt;
            m_wordStart = start;
            if (word == "#") {
                skipLine();
                continue;
            }
            return word;
        }
    }
    // The next word on the same line, empty at the line's end and at a "#"
    // that ends the line's words.
    std::string_view nextOnLine()
    {
        skipBlanks(false);
        if (m_at >= m_text.size() || m_text[m_at] == '\n' || m_text[m_at] == '\r')
            return {};
        const bool comment = m_text[m_at] == '#' && (m_at + 1 == m_text.size() || isBlank(m_text[m_at + 1]) ||
                                                     m_text[m_at + 1] == '\n');
        return comment ? std::string_view() : next();
    }
    // The rest of the line, its line feed consumed.
    std::string_view restOfLine()
    {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && m_text[m_at] != '\n' && m_text[m_at] != '\r')
            ++m_at;
        const std::string_view rest = m_text.substr(start, m_at - start);
        skipLine();
        return rest;
    }
    // Characters up to and with the next of c; false at the end.
    bool skipPast(char c)
    {
        while (m_at < m_text.size()) {
            const char here = m_text[m_at++];
            if (here == '\n')
                ++m_lineAt;
            if (here == c) {
                m_line = m_lineAt;
                return true;
            }
        }
        return false;
    }
    // Whether the next character past blanks and line ends is c.
    bool nextIs(char c)
    {
        skipBlanks(true);
        return m_at < m_text.size() && m_text[m_at] == c;
    }
    // Characters up to the next of c, which is consumed; the text before.
    std::string_view upTo(char c)
    {
        const std::size_t start = m_at;
        skipPast(c);
        return m_text.substr(start, m_at - start - (m_at > start && m_text[m_at - 1] == c ? 1 : 0));
    }
    // The line of the last word read.
    int line() const { return m_line; }
    // Whether the last word read is the first of its line.
    bool startsLine() const
    {
        std::size_t at = m_wordStart;
        while (at > 0 && isBlank(m_text[at - 1]))
            --at;
        return at == 0 || m_text[at - 1] == '\n';
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
    void skipBlanks(bool lines)
    {
        while (m_at < m_text.size() && (isBlank(m_text[m_at]) || (lines && m_text[m_at] == '\n'))) {
            if (m_text[m_at] == '\r' && !lines)
                return;
            if (m_text[m_at] == '\n')
                ++m_lineAt;
            ++m_at;
        }
    }
    void skipLine()
    {
        while (m_at < m_text.size() && m_text[m_at] != '\n')
            ++m_at;
        if (m_at < m_text.size()) {
            ++m_at;
            ++m_lineAt;
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    int m_lineAt = 1;
    int m_line = 1;
    std::size_t m_wordStart = 0;
};

// Reads the sections in the reader's order, noting the first fault.
class AsfFileCheck {
public:
    explicit AsfFileCheck(std::string_view text) : m_words(text) {}

    std::string run()
    {
        (void)(header() && units() && documentation() && roots() && boneData() && hierarchy() && placed());
        return m_fault;
    }

private:
    bool refuse(int line, const std::string& what)
    {
        if (m_fault.empty())
            m_fault = "line " + std::to_string(line) + ": " + what;
        return false;
    }
    bool refuseHere(const std::string& what) { return refuse(m_words.line(), what); }
    // Skips words up to the keyword; false, refused, at the end.
    bool skipTo(std::string_view keyword, const std::string& why)
    {
        for (std::string_view word = m_words.next(); !word.empty(); word = m_words.next())
            if (word == keyword)
                return true;
        return refuseHere("the file ends without its " + asfQuoted(keyword) + " line" + why + ".");
    }
    // The numbers after a keyword, on its line or after it.
    bool numbers(std::string_view keyword, int count)
    {
        const int line = m_words.line();
        for (int i = 0; i < count; ++i) {
            const std::string_view word = m_words.next();
            if (!asfWholeNumber(word))
                return refuse(word.empty() ? line : m_words.line(),
                              asfQuoted(keyword) + " is followed by " + (word.empty() ? "the end of the file" : asfQuoted(word)) +
                                  " where " + (count == 1 ? "a number" : std::to_string(count) + " numbers") +
                                  " belong" + (count == 1 ? "s." : "."));
        }
        return true;
    }
    // A line starting with a number, where a section's lines start with a
    // keyword: the end of a number a line feed was put into, whose start
    // read as the whole value.
    bool strayNumberLine(std::string_view word, std::string_view section)
    {
        if (!m_words.startsLine() || !asfWholeNumber(word))
            return false;
        refuseHere("the line starts with the number " + asfQuoted(word) + " in " + std::string(section) +
                   ", where a keyword starts each line; a number broken over two lines leaves its end so.");
        return true;
    }
    template <std::size_t N>
    bool numbersOf(const AsfCheckNumbers (&table)[N], std::string_view word, bool& known)
    {
        for (const AsfCheckNumbers& entry : table)
            if (word == entry.keyword) {
                known = true;
                if (!numbers(word, entry.count))
                    return false;
                // A number split in two would read as its first part; the
                // axis alone has its order word after its numbers.
                if (word == "axis")
                    return true;
                const std::string_view extra = m_words.nextOnLine();
                return extra.empty() ||
                       refuseHere(asfQuoted(word) + " is followed by " + asfQuoted(extra) + " after its " +
                                  (entry.count == 1 ? std::string("number") : std::to_string(entry.count) + " numbers") +
                                  ", where its line ends.");
            }
        known = false;
        return true;
    }

    bool header()
    {
        if (!skipTo(ASFParser::kVersionKeyword, ", which starts a skeleton file"))
            return false;
        const std::string_view version = m_words.nextOnLine();
        if (!asfWholeNumber(version))
            return refuseHere(asfQuoted(ASFParser::kVersionKeyword) + " is followed by " +
                              (version.empty() ? std::string("nothing") : asfQuoted(version)) + " where its number belongs.");
        NumberTextReader number(version);
        float value = 0.0f;
        number.readFloat(value);
        m_wordUnits = value >= 2.0f;
        return skipTo(ASFParser::kNameKeyword, ", which follows " + asfQuoted(ASFParser::kVersionKeyword));
    }

    template <std::size_t N>
    bool unitWord(const char* const (&words)[N], std::string_view keyword)
    {
        const int line = m_words.line();
        const std::string rest(m_words.restOfLine());
        const std::size_t op = rest.find_first_of("*/");
        std::string unit = rest.substr(0, op);
        unit.erase(0, unit.find_first_not_of(" \t"));
        unit.erase(std::min(unit.size(), unit.find_last_not_of(" \t") + 1));
        if (std::find(std::begin(words), std::end(words), unit) == std::end(words))
            return refuse(line, asfQuoted(keyword) + " is followed by " + asfQuoted(unit) + ", which is no unit of its kind.");
        if (op == std::string::npos)
            return true;
        std::string factor = rest.substr(op + 1);
        factor.erase(0, factor.find_first_not_of(" \t"));
        factor.erase(std::min(factor.size(), factor.find_last_not_of(" \t") + 1));
        if (!asfWholeNumber(factor))
            return refuse(line, asfQuoted(rest) + " gives " + asfQuoted(factor) + " where the unit's factor belongs.");
        return true;
    }

    static bool isUnitWord(const std::string& word)
    {
        const auto in = [&word](const auto& words) {
            return std::find(std::begin(words), std::end(words), word) != std::end(words);
        };
        return in(kAsfCheckMassWords) || in(kAsfCheckLengthWords) || in(kAsfCheckAngleWords);
    }

    bool units()
    {
        for (std::string_view word = m_words.next(); !word.empty(); word = m_words.next()) {
            if (word == ASFParser::kDocumentationKeyword)
                return true;
            if (word == ASFParser::kAngleKeyword) {
                if (!unitWord(kAsfCheckAngleWords, word))
                    return false;
            } else if (word == ASFParser::kMassKeyword || word == ASFParser::kLengthKeyword) {
                if (!m_wordUnits) {
                    if (!numbers(word, 1))
                        return false;
                } else if (!(word == ASFParser::kMassKeyword ? unitWord(kAsfCheckMassWords, word)
                                                              : unitWord(kAsfCheckLengthWords, word))) {
                    return false;
                }
            } else if (word[0] == ':' && word != kAsfCheckUnits) {
                return refuseHere(asfQuoted(word) + " stands in the units, before " +
                                  asfQuoted(ASFParser::kDocumentationKeyword) + ", which ends them.");
            } else if (word != kAsfCheckUnits) {
                // A word the units do not know is let be, unless a unit
                // follows it: then it is a unit keyword damaged, and its
                // unit would be the default.
                const int line = m_words.line();
                const std::string rest(m_words.restOfLine());
                std::string unit = rest.substr(0, rest.find_first_of("*/"));
                unit.erase(0, unit.find_first_not_of(" \t"));
                unit.erase(std::min(unit.size(), unit.find_last_not_of(" \t") + 1));
                if (isUnitWord(unit) || (!m_wordUnits && asfWholeNumber(unit)))
                    return refuse(line, asfQuoted(word) + " is followed by the unit " + asfQuoted(unit) +
                                            " but is no unit keyword.");
            }
        }
        return refuseHere("the file ends without its " + asfQuoted(ASFParser::kDocumentationKeyword) +
                          " line, which ends the units.");
    }

    bool documentation()
    {
        for (std::string_view word = m_words.next(); !word.empty(); word = m_words.next()) {
            if (word == ASFParser::kRootKeyword)
                return true;
            // The sections after the root would be read as documentation.
            if (word == ASFParser::kBoneDataKeyword || word == ASFParser::kHierarchyKeyword)
                return refuseHere(asfQuoted(word) + " comes before any " + asfQuoted(ASFParser::kRootKeyword) + ".");
        }
        return refuseHere("the file ends without its " + asfQuoted(ASFParser::kRootKeyword) + " line.");
    }

    bool roots()
    {
        int rootLine = m_words.line();
        std::string name = "root";
        bool given = false;
        const auto closeRoot = [&]() {
            if (!given)
                return refuse(rootLine, asfQuoted(ASFParser::kRootKeyword) + " gives nothing before the next section.");
            // Before 2.0 roots have no names of their own.
            m_roots.insert(name);
            ++m_rootCount;
            return true;
        };
        for (std::string_view word = m_words.next(); !word.empty(); word = m_words.next()) {
            if (word == ASFParser::kBoneDataKeyword)
                return closeRoot();
            if (word == ASFParser::kRootKeyword) {
                if (!closeRoot())
                    return false;
                rootLine = m_words.line();
                name = "root";
                given = false;
                continue;
            }
            if (strayNumberLine(word, "the root"))
                return false;
            bool known = false;
            if (!numbersOf(kAsfCheckRootNumbers, word, known))
                return false;
            if (word == "name") {
                name = std::string(m_words.next());
                known = true;
            } else if (word == "axis") {
                if (!axisOrder(word, m_words.next()))
                    return false;
                known = true;
            } else if (word == "order") {
                if (!closedWords(kAsfCheckOrderWords, word, m_words.restOfLine(), "channel of the root"))
                    return false;
                known = true;
            } else if (word == "extraattr" || word == "extraconst") {
                (void)m_words.restOfLine();
                known = true;
            } else if (word[0] == ':') {
                return refuseHere(asfQuoted(word) + " stands in the root, before " +
                                  asfQuoted(ASFParser::kBoneDataKeyword) + ".");
            }
            given = given || known;
        }
        return refuseHere("the file ends without its " + asfQuoted(ASFParser::kBoneDataKeyword) + " line.");
    }

    // Each word of a keyword's line is one of the list's: a damaged one
    // would be read as another degree or channel, or as none.
    template <std::size_t N>
    bool closedWords(const char* const (&list)[N], std::string_view keyword, std::string_view line, const char* what)
    {
        std::size_t at = 0;
        while (at < line.size()) {
            at = line.find_first_not_of(" \t\r", at);
            if (at == std::string_view::npos)
                break;
            const std::size_t end = std::min(line.size(), line.find_first_of(" \t\r", at));
            const std::string_view word = line.substr(at, end - at);
            if (!asfInList(list, word))
                return refuseHere(asfQuoted(keyword) + " names " + asfQuoted(word) + ", which is no " + what + " (" +
                                  alternativesText(list) + ").");
            at = end;
        }
        return true;
    }
    // The order word of an "axis": the three axes, each once.
    bool axisOrder(std::string_view keyword, std::string_view order)
    {
        if (asfInList(kAsfCheckAxisOrders, order))
            return true;
        return refuseHere(asfQuoted(keyword) + " is followed by the order " +
                          (order.empty() ? std::string("nothing") : asfQuoted(order)) +
                          ", which is no order of the three axes.");
    }

    // The degrees a "dof" line names, as the reader counts them.
    static int degreeCount(std::string_view dof)
    {
        int count = 0;
        for (const char c : dof)
            if (c == 't' || c == 'T' || c == 'r' || c == 'R' || c == 'l' || c == 'L')
                ++count;
        return std::min(count, 7);
    }

    bool limits(int degrees)
    {
        if (degrees == 0)
            return refuseHere(asfQuoted("limits") + " comes before the bone's " + asfQuoted("dof") + " line.");
        for (int degree = 0; degree < degrees; ++degree) {
            // Each pair follows the last: looked for further on, it would be
            // taken from the next bone's block.
            if (!m_words.nextIs('('))
                return refuseHere("the limits give " + std::to_string(degree) + " of the bone's " +
                                  std::to_string(degrees) + " pairs.");
            if (!m_words.skipPast('('))
                return refuseHere("the file ends in the limits.");
            const int line = m_words.line();
            const std::string pair(m_words.upTo(')'));
            std::vector<std::string> sides;
            std::size_t at = 0;
            while (at < pair.size()) {
                at = pair.find_first_not_of(" \t\r\n", at);
                if (at == std::string::npos)
                    break;
                const std::size_t end = std::min(pair.size(), pair.find_first_of(" \t\r\n", at));
                sides.push_back(pair.substr(at, end - at));
                at = end;
            }
            const bool whole = sides.size() == 2 && (sides[0] == kAsfCheckOpenLower || asfWholeNumber(sides[0])) &&
                               (sides[1] == kAsfCheckOpenUpper || asfWholeNumber(sides[1]));
            if (!whole)
                return refuse(line, "the limits " + asfQuoted("(" + pair + ")") + " are not two numbers.");
        }
        return true;
    }

    bool bone()
    {
        const int opened = m_words.line();
        std::string name;
        std::set<std::string> given;
        int degrees = 0;
        for (std::string_view word = m_words.next(); !word.empty(); word = m_words.next()) {
            if (word == kAsfCheckEnd) {
                for (const char* needed : kAsfCheckBoneNeeds)
                    if (!given.count(needed))
                        return refuse(opened, "the bone block" + (name.empty() ? std::string() : " of " + asfQuoted(name)) +
                                                  " gives no " + asfQuoted(needed) + ".");
                if (!m_bones.try_emplace(name, opened).second)
                    return refuse(opened, "a second bone takes the name " + asfQuoted(name) + ".");
                return true;
            }
            if (word == kAsfCheckBegin || word == ASFParser::kHierarchyKeyword)
                return refuseHere(asfQuoted(word) + " comes before the " + asfQuoted(kAsfCheckEnd) + " of the bone block from line " +
                                  std::to_string(opened) + "; the block does not close.");
            if (strayNumberLine(word, "the bone block from line " + std::to_string(opened)))
                return false;
            bool known = false;
            if (!numbersOf(kAsfCheckBoneNumbers, word, known))
                return false;
            if (word == "axis") {
                if (!axisOrder(word, m_words.next()))
                    return false;
            } else if (word == "name") {
                name = std::string(m_words.next());
                known = true;
            } else if (word == "dof") {
                const std::string dof(m_words.restOfLine());
                if (!closedWords(kAsfCheckDegreeWords, word, dof, "degree of freedom"))
                    return false;
                degrees = degreeCount(dof);
                known = true;
            } else if (word == "limits") {
                if (!limits(degrees))
                    return false;
                known = true;
            } else if (word == "extraattr" || word == "extraconst") {
                // Lines that may come again, each an entry of its own.
                (void)m_words.restOfLine();
                continue;
            }
            if (known && !given.insert(std::string(word)).second)
                return refuseHere("the bone block from line " + std::to_string(opened) + " gives " + asfQuoted(word) +
                                  " twice.");
        }
        return refuseHere("the file ends before the " + asfQuoted(kAsfCheckEnd) + " of the bone block from line " +
                          std::to_string(opened) + ".");
    }

    bool boneData()
    {
        for (std::string_view word = m_words.next(); !word.empty(); word = m_words.next()) {
            if (word == ASFParser::kHierarchyKeyword)
                return true;
            if (word != kAsfCheckBegin)
                return refuseHere(asfQuoted(word) + " stands between bone blocks, where " + asfQuoted(kAsfCheckBegin) + " or " +
                                  asfQuoted(ASFParser::kHierarchyKeyword) + " belongs.");
            if (!bone())
                return false;
        }
        return refuseHere("the file ends without its " + asfQuoted(ASFParser::kHierarchyKeyword) + " line.");
    }

    bool hierarchy()
    {
        const std::string_view begin = m_words.next();
        if (begin != kAsfCheckBegin)
            return refuseHere((begin.empty() ? std::string("the end of the file") : asfQuoted(begin)) + " stands where " +
                              asfQuoted(kAsfCheckBegin) + " opens the hierarchy.");
        const int opened = m_words.line();
        // Two lines run together ("a b  c d") name c as a child once more,
        // with its own children after it, and leave c no line of its own.
        struct RunTogether {
            std::string bone;
            std::string parent;
            int line;
        };
        std::vector<RunTogether> runTogether;
        std::set<std::string> parents;
        for (std::string_view parent = m_words.next(); !parent.empty(); parent = m_words.next()) {
            if (parent == kAsfCheckEnd) {
                for (const RunTogether& joined : runTogether)
                    if (!parents.count(joined.bone))
                        return refuse(joined.line, "the hierarchy names the bone " + asfQuoted(joined.bone) +
                                                       " as a child of " + asfQuoted(joined.parent) +
                                                       " a second time, with children after it, and gives it no "
                                                       "line of its own: two lines run together.");
                return true;
            }
            parents.insert(std::string(parent));
            const int line = m_words.line();
            if (parent[0] == ':')
                return refuse(line, asfQuoted(parent) + " comes before the " + asfQuoted(kAsfCheckEnd) +
                                        " of the hierarchy from line " + std::to_string(opened) +
                                        "; the block does not close.");
            if (!m_roots.count(std::string(parent)) && !m_bones.count(std::string(parent)))
                return refuse(line, "the hierarchy names " + asfQuoted(parent) + " as a parent, which is no root or bone.");
            std::vector<std::string> children;
            for (std::string_view child = m_words.nextOnLine(); !child.empty(); child = m_words.nextOnLine())
                children.emplace_back(child);
            for (std::size_t i = 0; i < children.size(); ++i) {
                const std::string& child = children[i];
                // Its own child is no place: the reader passes it over, and
                // a bone placed nowhere else would hang from nothing.
                if (child == parent)
                    continue;
                if (m_placed.count(child) && i + 1 < children.size())
                    runTogether.push_back({child, std::string(parent), line});
                if (m_bones.count(child))
                    m_placed.insert(std::string(child));
                else
                    m_unknown += (m_unknown.empty() ? "" : ", ") + asfQuoted(child) + " on line " +
                                 std::to_string(line);
            }
        }
        return refuseHere("the hierarchy's " + asfQuoted(kAsfCheckBegin) + " on line " + std::to_string(opened) +
                          " has no " + asfQuoted(kAsfCheckEnd) + "; the block does not close.");
    }

    // A bone the hierarchy leaves out would be lost with the bones below it.
    // Before 2.0 only the first root's bones have their lines, so there a
    // bone of a further root is left out unless the hierarchy names a bone
    // that was never given, as a damaged name does.
    bool placed()
    {
        if (!m_wordUnits && m_rootCount > 1 && m_unknown.empty())
            return true;
        for (const auto& [name, line] : m_bones) {
            if (m_placed.count(name))
                continue;
            std::string text = "the bone " + asfQuoted(name) + " has no place in the hierarchy";
            if (!m_unknown.empty())
                text += "; the hierarchy names " + m_unknown + ", which no bone block gives";
            return refuse(line, text + ".");
        }
        return true;
    }

    AsfCheckWords m_words;
    bool m_wordUnits = false;
    std::set<std::string> m_roots;
    int m_rootCount = 0;
    // Each bone's name with the line its block opens on.
    std::map<std::string, int> m_bones;
    std::set<std::string> m_placed;
    // The children the hierarchy names that no bone block gives, with
    // their lines, for the message of a bone left out.
    std::string m_unknown;
    std::string m_fault;
};

} // namespace

std::string ASFSkeletonCheck::findFault(std::string_view text)
{
    return AsfFileCheck(text).run();
}
