#include "fileio/formats/BVHIO.h"

#include "fileio/formats/BVHMotionWords.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <istream>
#include <locale>
#include <map>
#include <utility>
#include <vector>

// The check of a file before an import changes anything: the hierarchy's
// words read into the kept hierarchy, refused with the line and the fault,
// and the frames read as the motion import would read them.

// Reads the hierarchy's words as a stream's ">>" does, counting the lines
// it passes, so that a refusal can say where the file is at fault.
class BVHIO::HierarchyWords {
public:
    // The stream reads in the classic locale, whose blanks these are.
    explicit HierarchyWords(std::istream& in)
        : m_in(in), m_blanks(std::use_facet<std::ctype<char>>(std::locale::classic()))
    {
    }

    bool word(std::string& read)
    {
        skipBlanks();
        if (!(m_in >> read))
            return false;
        m_lastLine = m_line;
        m_sawFramesWord = m_sawFramesWord || read == kFramesWord;
        return true;
    }
    bool number(float& value)
    {
        skipBlanks();
        if (!(m_in >> value))
            return false;
        m_lastLine = m_line;
        return true;
    }
    bool offset(QX::Vector3& offset) { return number(offset[0]) && number(offset[1]) && number(offset[2]); }

    // Notes the first fault, on the line where the reading stands (the
    // last line read from when the file has ended); false, to return.
    bool refuse(const std::string& what)
    {
        if (m_fault.empty())
            m_fault = "Line " + std::to_string(m_in.eof() ? m_lastLine : m_line) + ": " + what;
        return false;
    }
    const std::string& fault() const { return m_fault; }
    // What the reading suspects but does not refuse, on the line of the
    // last word read.
    void note(const std::string& what) { m_notes.push_back({m_lastLine, what}); }
    std::vector<std::pair<int, std::string>> takeNotes() { return std::move(m_notes); }
    // The line of the last word read.
    int line() const { return m_lastLine; }

    // Reads the "{" that opens the block of what the title names.
    bool openBlock(const std::string& title)
    {
        std::string read;
        if (!word(read))
            return refuse(quoted(title) + " has no " + quoted(kOpenBrace) +
                          " before the file ends; the hierarchy is cut off.");
        if (read != kOpenBrace)
            return refuse(quoted(title) + " is followed by " + quoted(read) + " where its block's " +
                          quoted(kOpenBrace) + " belongs; the braces do not add up.");
        return true;
    }
    // The block opened on the line ends without its "}": the file ends,
    // or "MOTION" comes, first.
    bool refuseOpenBlock(const std::string& title, int openedOn)
    {
        const std::string block = "the block of " + quoted(title) + " from line " + std::to_string(openedOn);
        if (!m_in.eof())
            return refuse(quoted(kMotionWord) + " comes before " + block + " is closed; the braces do not "
                          "add up.");
        return refuse("the file ends before " + block + " is closed; the hierarchy is cut off.");
    }
    // Takes a joint's name for the joint the words name; a name taken
    // already is refused, naming where it was taken.
    bool claimName(const std::string& name, const std::string& what)
    {
        const auto [taken, added] = m_names.try_emplace(name, m_lastLine);
        if (added)
            return true;
        return refuse(what + " takes the joint name " + quoted(name) + " that the joint on line " +
                      std::to_string(taken->second) + " has already.");
    }
    // A "Frames:" was read: where the motion import looks for the frame count.
    bool sawFramesWord() const { return m_sawFramesWord; }

private:
    void skipBlanks()
    {
        for (int next = m_in.peek(); next != std::char_traits<char>::eof(); next = m_in.peek()) {
            if (!m_blanks.is(std::ctype_base::space, static_cast<char>(next)))
                break;
            if (next == '\n')
                ++m_line;
            m_in.get();
        }
    }

    std::istream& m_in;
    const std::ctype<char>& m_blanks;
    int m_line = 1;
    int m_lastLine = 1;
    bool m_sawFramesWord = false;
    std::string m_fault;
    // Each joint name read, with its line.
    std::map<std::string, int> m_names;
    std::vector<std::pair<int, std::string>> m_notes;
};

namespace {

// Deeper nesting than any skeleton has: a file nesting further is refused
// rather than recursed into until the stack runs out.
constexpr int kBVHMaxJointDepth = 256;

// "no channel names", "1 channel name", "2 channel names".
std::string bvhNameCount(int count)
{
    if (count == 0)
        return "no channel names";
    return std::to_string(count) + (count == 1 ? " channel name" : " channel names");
}

// A channel count: the whole word a whole number of no sign or "+".
bool bvhParseCount(const std::string& word, int& count)
{
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+')
        ++first;
    if (first == last || *first == '-')
        return false;
    const auto [end, error] = std::from_chars(first, last, count);
    return error == std::errc() && end == last;
}

} // namespace

void BVHIO::parseHierarchy(std::istream& in, const std::string& path, const FileStamp* stamp)
{
    m_hierarchy = Hierarchy();
    ++m_hierarchyReads;
    in.imbue(std::locale::classic());
    HierarchyWords words(in);
    bool reachedMotion = false;
    std::string word;
    while (words.word(word)) {
        if (word == kMotionWord) {
            reachedMotion = true;
            break;
        }
        if (word != kRootWord) {
            // After a root's block only a further "ROOT" or "MOTION" may
            // come: a stray "}" or joint there means blocks that do not add
            // up, and the joints after it would be lost.
            if (m_hierarchy.roots.empty())
                continue;
            words.refuse(quoted(word) + " stands after the block of " +
                         quoted(std::string(kRootWord) + " " + m_hierarchy.roots.back().name) + " closed, where " +
                         quoted(kRootWord) + " or " + quoted(kMotionWord) +
                         " belongs; the braces do not add up.");
            break;
        }
        std::string name;
        if (!words.word(name)) {
            words.refuse(quoted(kRootWord) + " has no name before the file ends.");
            break;
        }
        HierarchyItem& root = m_hierarchy.roots.emplace_back();
        root.kind = HierarchyItem::kJoint;
        root.name = name;
        root.line = words.line();
        if (!words.claimName(name, quoted(std::string(kRootWord) + " " + name)) ||
            !words.openBlock(std::string(kRootWord) + " " + name) || !parseJoint(root, words, 0))
            break;
    }
    if (m_hierarchy.roots.empty())
        words.refuse(reachedMotion ? quoted(kMotionWord) + " comes before any " + quoted(kRootWord) + "."
                                   : "the file ends without a " + quoted(kRootWord) + ".");
    m_hierarchy.fault = words.fault();
    m_hierarchy.notes = words.takeNotes();
    // A "Frames:" before "MOTION" is where the motion import would look
    // for the frame count, so then it still looks from the file's start.
    if (reachedMotion && !words.sawFramesWord()) {
        m_hierarchy.motionStart = in.tellg();
        m_hierarchy.motionLine = words.line();
    }
    if (stamp) {
        m_hierarchy.path = path;
        m_hierarchy.stamp = *stamp;
        m_hierarchy.known = true;
    }
}

bool BVHIO::hasOffset(const HierarchyItem& joint)
{
    return std::any_of(joint.body.begin(), joint.body.end(),
                       [](const HierarchyItem& part) { return part.kind == HierarchyItem::kOffset; });
}

bool BVHIO::refuseWithoutOffset(HierarchyWords& words, const std::string& title, int openedOn)
{
    // Read as no offset, the joint would sit on its parent in every frame.
    return words.refuse("the block of " + quoted(title) + " from line " + std::to_string(openedOn) +
                        " closes without its " + quoted(kOffsetWord) + " line.");
}

bool BVHIO::parseJoint(HierarchyItem& joint, HierarchyWords& words, int depth)
{
    const std::string title = std::string(depth == 0 ? kRootWord : kJointWord) + " " + joint.name;
    if (depth > kBVHMaxJointDepth)
        return words.refuse("the joint " + quoted(joint.name) + " lies more than " +
                            std::to_string(kBVHMaxJointDepth) + " joints below its root.");

    std::string word;
    // The "CHANNELS" line whose names the word just read follows.
    std::string listJustRead;
    int channelsLine = 0;
    for (;;) {
        if (!words.word(word))
            return words.refuseOpenBlock(title, joint.line);
        if (word == kCloseBrace)
            return depth == 0 || hasOffset(joint) || refuseWithoutOffset(words, title, joint.line);
        if (word == kMotionWord)
            return words.refuseOpenBlock(title, joint.line);
        const std::string listBefore = std::move(listJustRead);
        listJustRead.clear();
        if (word == kOffsetWord) {
            HierarchyItem& part = joint.body.emplace_back();
            part.kind = HierarchyItem::kOffset;
            if (!words.offset(part.offset))
                return words.refuse(quoted(kOffsetWord) + " is not followed by three numbers.");
        } else if (word == kChannelsWord) {
            // Two lists for one joint would both claim the joint's values.
            if (channelsLine != 0)
                return words.refuse(quoted(title) + " has a second " + quoted(kChannelsWord) +
                                    " list; its first is on line " + std::to_string(channelsLine) + ".");
            channelsLine = words.line();
            // A count that does not match its names would shift every
            // later value of each frame.
            std::string countWord;
            if (!words.word(countWord))
                return words.refuse(quoted(kChannelsWord) + " has no count before the file ends.");
            const std::string list = quoted(std::string(kChannelsWord) + " " + countWord);
            int count = 0;
            if (!bvhParseCount(countWord, count))
                return words.refuse(list + " does not give a number of channels.");
            Channels channels;
            std::string name;
            for (int i = 0; i < count; ++i) {
                if (!words.word(name))
                    return words.refuse(list + " lists " + bvhNameCount(i) + ", then the file ends.");
                if (isStructureWord(name))
                    return words.refuse(list + " lists " + bvhNameCount(i) + ", then " + quoted(name) +
                                        "; the count does not match the names.");
                // A damaged name ("Xpositon") would read as some channel, its
                // values moving the joint another way.
                if (!isChannelName(name))
                    return words.refuse(list + " lists " + quoted(name) + ", which no channel is called.");
                channels.push_back({channelIndex(name), 0.0f});
            }
            HierarchyItem& part = joint.body.emplace_back();
            part.kind = HierarchyItem::kChannels;
            part.channels = std::move(channels);
            listJustRead = list;
        } else if (word == kJointWord) {
            std::string name;
            if (!words.word(name))
                return words.refuse(quoted(kJointWord) + " has no name before the file ends.");
            HierarchyItem& child = joint.body.emplace_back();
            child.kind = HierarchyItem::kJoint;
            child.name = name;
            child.line = words.line();
            if (!words.claimName(name, quoted(std::string(kJointWord) + " " + name)) ||
                !words.openBlock(std::string(kJointWord) + " " + name) || !parseJoint(child, words, depth + 1))
                return false;
        } else if (word == kEndWord) {
            const int endLine = words.line();
            std::string site;
            if (!words.word(site) || site != kEndSiteWord)
                return words.refuse(quoted(kEndWord) + " is not followed by " + quoted(kEndSiteWord) + ".");
            const std::string endTitle = std::string(kEndSiteLine) + " of " + joint.name;
            // The end joint is named after its joint: a second end site, or a
            // joint of that name, would take the name twice.
            if (!words.claimName(endJointName(joint.name), quoted(endTitle)) || !words.openBlock(endTitle))
                return false;
            HierarchyItem& end = joint.body.emplace_back();
            end.kind = HierarchyItem::kEndSite;
            end.line = endLine;
            for (;;) {
                if (!words.word(word) || word == kMotionWord)
                    return words.refuseOpenBlock(endTitle, endLine);
                // Read as no offset, the end joint sits on its joint: told,
                // as a line lost, since a file may leave the block empty.
                if (word == kCloseBrace) {
                    if (end.endOffsets.empty())
                        words.note("the block of " + quoted(endTitle) + " from line " + std::to_string(endLine) +
                                   " closes without its " + quoted(kOffsetWord) +
                                   " line; its end sits on the joint");
                    break;
                }
                if (word != kOffsetWord)
                    return words.refuse(quoted(word) + " stands in the " + quoted(endTitle) +
                                        " block where " + quoted(kOffsetWord) + " or " +
                                        quoted(kCloseBrace) + " belongs; the braces do not add up.");
                QX::Vector3 offset;
                if (!words.offset(offset))
                    return words.refuse(quoted(kOffsetWord) + " is not followed by three numbers.");
                end.endOffsets.push_back(offset);
            }
        } else if (!listBefore.empty() && !isStructureWord(word)) {
            // A name past the count, whether the channel table knows it or not.
            return words.refuse(listBefore + " is followed by a further " +
                                (isChannelName(word) ? std::string("channel name") : std::string("word")) + ", " +
                                quoted(word) + "; the count does not match the names.");
        } else if (isChannelName(word)) {
            return words.refuse("the channel name " + quoted(word) + " stands where " + quoted(kOffsetWord) +
                                ", " + quoted(kChannelsWord) + ", " + quoted(kJointWord) + ", " +
                                quoted(kEndWord) + " or " + quoted(kCloseBrace) + " belongs.");
        } else {
            return words.refuse(quoted(word) + " stands in the block of " + quoted(title) + " where " +
                                quoted(kOffsetWord) + ", " + quoted(kChannelsWord) + ", " +
                                quoted(kJointWord) + ", " + quoted(kEndWord) + " or " +
                                quoted(kCloseBrace) + " belongs; the braces do not add up.");
        }
    }
}

void BVHIO::checkFileContent(const std::string& path, bool)
{
    if (!ensureHierarchy(path))
        throw QXException(kCannotOpenText + path + "\n");
    refuseFaultyHierarchy(path);
    for (const auto& [line, text] : m_hierarchy.notes)
        addImportWarning({path, line, text});
    if (getImportMotion())
        checkMotion(path);
    // A cut inside the last frame's last value leaves every count whole.
    warnOfUnendedLastLine(path);
}

void BVHIO::refuseFaultyHierarchy(const std::string& path) const
{
    if (!m_hierarchy.fault.empty())
        throw QXException(kCannotParseText + path + "\n" + m_hierarchy.fault + "\n");
}

void BVHIO::checkMotion(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw QXException(kMotionErrorText + std::string("Cannot open file ") + path + "\n");
    in.imbue(std::locale::classic());
    int firstLine = 1;
    if (m_hierarchy.motionStart >= 0) {
        in.seekg(m_hierarchy.motionStart);
        firstLine = m_hierarchy.motionLine;
    }
    BVHMotionWords words(in, path, firstLine, m_hierarchy.motionStart >= 0);
    const BVHMotionWords::Header header = words.header();
    // The channel counts in the order a frame lists them, as the motion
    // import will find them on the joints built.
    std::vector<std::size_t> counts;
    std::vector<const HierarchyItem*> pending;
    for (auto root = m_hierarchy.roots.rbegin(); root != m_hierarchy.roots.rend(); ++root)
        pending.push_back(&*root);
    while (!pending.empty()) {
        const HierarchyItem& joint = *pending.back();
        pending.pop_back();
        const HierarchyItem* list = nullptr;
        for (const HierarchyItem& part : joint.body)
            if (part.kind == HierarchyItem::kChannels)
                list = &part;
        if (!list && header.frames > 0)
            throw BVHMotionWords::noChannelsFailure(joint.name, joint.line, path);
        counts.push_back(list ? list->channels.size() : 0);
        for (auto part = joint.body.rbegin(); part != joint.body.rend(); ++part)
            if (part->kind == HierarchyItem::kJoint)
                pending.push_back(&*part);
    }
    std::size_t perFrame = 0;
    for (const std::size_t count : counts)
        perFrame += count;
    if (header.frames > 0 && perFrame == 0)
        throw words.failure("The frames have no channel values");
    // Kept for the motion import of the file as it is now, which then reads
    // its frames no more.
    std::vector<float> values;
    values.reserve(std::min(static_cast<std::size_t>(header.frames) * perFrame, BVHMotionWords::bytesLeft(in) / 2));
    for (std::int64_t frame = 0; frame < header.frames; ++frame)
        for (std::size_t read = 0; read < perFrame; ++read)
            values.push_back(words.value(static_cast<int>(frame + 1), read, perFrame));
    // Our writer writes no line past the count: a line doubled among the
    // frames shifts every frame after it, and the last is not read.
    if (const int past = words.finish(header.frames); past > 0)
        addImportWarning({path, past,
                          "the frames' values go on past the " + std::to_string(header.frames) +
                              " frames the file counts; from this line on they are not read"});
    ++m_motionReads;
    if (m_hierarchy.known && header.frames > 0) {
        CheckedFrames& checked = m_hierarchy.checked;
        checked.known = true;
        checked.frames = header.frames;
        checked.frameTime = header.frameTime;
        checked.perFrame = perFrame;
        checked.values = std::move(values);
    }
}

