/*
 * Writes marker world positions as a text table, one line per frame, and reads such tables back
 * into one list of positions per marker. An export checks the markers and the recorded motion,
 * clamps the frame range, then builds the whole text in memory, header first, while a shared frame
 * cursor steps through the recording. An import scans the "$" tags for the frame range and marker
 * names, and then reads number rows up to that range or the first unreadable number. The lists
 * change nothing in the scene: loading drops them, and the check made for a selected character
 * uses them only to word its refusal.
 */
#include "fileio/formats/CSMMotionIO.h"

#include "base/core/containers/SearchableMap.h"
#include "base/core/errors/IOException.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/util/FileUtils.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/Element.h"
#include "fileio/NumberTextReader.h"
#include "fileio/StreamLine.h"
#include "platform/os/FileReplace.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/Marker.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <locale>
#include <istream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The export writes these spellings as they stand, while the reader compares them through isTag,
// so their case matters only to the output.
constexpr const char* kCommentsTag = "$comments";
constexpr const char* kFirstFrameTag = "$FirstFrame";
constexpr const char* kLastFrameTag = "$LastFrame";
constexpr const char* kRateTag = "$rate";
constexpr const char* kOrderTag = "$order";
constexpr const char* kPointsTag = "$points";
// Every tag, as a refusal of another lists them.
constexpr const char* kCsmTags[] = {kCommentsTag, kFirstFrameTag, kLastFrameTag, kRateTag, kOrderTag, kPointsTag};

// Other programs write the "$" words in other cases ("$Order", "$Points").
bool isTag(const std::string& word, std::string_view tag)
{
    // Passing both end iterators makes words of different length unequal, so "$point" does not
    // pass for "$points". The casts are needed because tolower is undefined for negative char
    // values.
    return std::equal(word.begin(), word.end(), tag.begin(), tag.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

using Trajectory = std::vector<QX::Vector3>;

} // namespace

CSMMotionIO::CSMMotionIO()
{
    // The import options are filled in first and then handed to the export, so both directions
    // start from the same scale, up axis and unit.
    IOOptions& options = getImportOptions();
    options.scale = kDefaultScale;
    options.isYUp = false;
    options.distanceUnit = IOOptions::kDistanceMetres;
    setExportOptions(options);
    getNumberFormat().setFloatFormat(kFloatFormat);
    getNumberFormat().setIntFormat(kIntFormat);
}

void CSMMotionIO::saveToXML(AdvXMLParser::Element& parent) const
{
    saveOptions(parent.addElement(kKey));
}

void CSMMotionIO::loadFromXML(AdvXMLParser::Element& element)
{
    loadFromElement(element);
}

void CSMMotionIO::loadCharacterFile(const std::string& path)
{
    FileIOInterface::loadCharacterFile(path);
}

void CSMMotionIO::writeHeader(std::ostream& out)
{
    const ExportRequest& request = getExportRequest();
    out << kCommentsTag << '\n' << getCreatorText() << '\n';
    // The request counts frames from 0 and the file from 1: a range of 0 to 9 is written as 1 and
    // 10.
    out << kFirstFrameTag << ' ' << request.firstFrame + 1 << '\n';
    out << kLastFrameTag << ' ' << request.lastFrame + 1 << '\n';
    std::ostringstream rate;
    // The classic locale keeps a decimal comma or digit grouping out of the rate.
    rate.imbue(std::locale::classic());
    rate << request.cursor->getFrameRate();
    out << kRateTag << ' ' << rate.str() << '\n';
    out << kOrderTag << '\n';

    const NumberFormat& format = getNumberFormat();
    // A marker's column holds three numbers and the two blanks writeFrameLine puts between them.
    // With a float width of 10 that is 32 characters, so a name of 5 gets 13 blanks before it and
    // 14 after.
    const std::size_t field = static_cast<std::size_t>(3 * format.getFloatWidth() + 2);
    std::string order(static_cast<std::size_t>(format.getIntWidth()), ' ');
    for (const auto& entry : getCharacter()->getMarkers()) {
        const std::string& name = entry.first;
        // A name wider than its field is written whole, without padding.
        const std::size_t before = name.size() < field ? (field - name.size()) / 2 : 0;
        order.append(before, ' ');
        order += name;
        // The sizes are unsigned, so without this test a name wider than the field would wrap the
        // subtraction round to a huge padding count.
        if (before + name.size() < field)
            order.append(field - before - name.size(), ' ');
    }
    out << order << '\n' << kPointsTag << '\n';
}

void CSMMotionIO::writeFrameLine(std::ostream& out, int counter)
{
    const NumberFormat& format = getNumberFormat();
    const IOOptions& options = getExportOptions();
    std::string line = format.formatInt(counter);
    // The same walk over the markers as in writeHeader, which is what keeps each column under its
    // name.
    for (const auto& entry : getCharacter()->getMarkers()) {
        QX::Matrix4 world;
        entry.second->getTM(world, ObjectNode::WorldFrame, getExportRequest().cursor);
        // The translation is in row 3 of the matrix.
        const QX::Vector3 position =
            options.exportLength(QX::Vector3(world(3, 0), world(3, 1), world(3, 2)));
        // For a Z-up file the axes are turned: (1, 2, 3) is written as (1, -3, 2).
        const QX::Vector3 written =
            options.isYUp ? position : QX::Vector3(position.getX(), -position.getZ(), position.getY());
        // Nothing is added between one marker and the next; the blank that kFloatFormat starts
        // with separates them.
        line += format.formatFloat(written.getX()) + ' ' + format.formatFloat(written.getY()) + ' ' +
                format.formatFloat(written.getZ());
    }
    out << line << '\n';
}

void CSMMotionIO::exportFile(const std::string& path)
{
    QXData::CharacterData* character = getCharacter();
    if (character == nullptr || character->getMarkers().empty()) {
        printConsoleLine(kNoMarkersLine);
        // The Output pane is often hidden: the reason reaches a message box
        // as every other export's does.
        const std::string start = std::string("The CSM file ") + path + kNotWrittenText;
        if (character == nullptr)
            throw QXException(start + kNoCharacterToWrite);
        throw QXException(start + "the character \"" + character->getDisplayName() + "\"" + kNoMarkersText);
    }
    requireRecordedMotion(path, kKey, kExportNeeds);
    FrameBufferIterator* cursor = getExportRequest().cursor;
    // Must come before the range is read here and in writeHeader, or the header could announce
    // frames the loop does not write.
    clampExportRange();
    const int start = getExportRequest().firstFrame;
    const int end = getExportRequest().lastFrame;

    // Built in full first and then written through the safe replace, so a
    // full disk or a size limit never leaves the old file cut short.
    std::ostringstream out;
    writeHeader(out);

    cursor->goToFrame(start + 1);
    reportMessage(kExportProgressText);
    reportRange(start, end);
    // The body runs before the end test, so at least one line is written. For a range of 0 to 2
    // the cursor starts at frame 1 and the loop stops after frame 3, or earlier if the cursor
    // cannot step on.
    for (int counter = 1;; ++counter) {
        writeFrameLine(out, counter);
        reportPosition(counter);
        if (cursor->getFrameNumber() >= end + 1 || !cursor->goOneStepForwardUnbounded())
            break;
    }
    createDirectoryPath(path);
    std::string reason;
    if (!platform::os::replaceFileContents(path, out.str(), reason))
        throw IOException("ERROR: Could not open file: " + path + " for writing. " + reason, reason);
}

CSMMotionIO::Trajectories CSMMotionIO::readMotion(std::istream& in, const std::string& name, const IOOptions& options)
{
    in.imbue(std::locale::classic());
    // Only to refuse a name listed twice, with the store's own message.
    SearchableMap<Trajectory, GetNameFromAttribute<Trajectory>> names;
    std::vector<std::string> order;
    int firstFrame = 0;
    // With no frame tags the range 0 to -1 is empty, and no row is read.
    int lastFrame = -1;
    std::string word;
    bool atPoints = false;
    // Words that are no tag, such as the comment text, are passed by. A "$" followed by a letter
    // is refused even there, while "$5" passes.
    while (!atPoints && in >> word) {
        if (isTag(word, kFirstFrameTag)) {
            in >> firstFrame;
        } else if (isTag(word, kLastFrameTag)) {
            in >> lastFrame;
        } else if (isTag(word, kRateTag)) {
            // Read only to get past it. A rate of 29.97 stops at the point, and the ".97" left
            // over is passed by as an ordinary word.
            int unused = 0;
            in >> unused;
        } else if (isTag(word, kOrderTag)) {
            // Each word up to "$points" becomes a marker name, even if it is another tag.
            while (in >> word && !isTag(word, kPointsTag)) {
                names.add(word, Trajectory(), true);
                order.push_back(word);
            }
            // The names may also have ended with the file, so the last word decides whether the
            // points were reached.
            atPoints = isTag(word, kPointsTag);
        } else if (isTag(word, kPointsTag)) {
            atPoints = true;
        } else if (word.size() > 1 && word[0] == '$' && std::isalpha(static_cast<unsigned char>(word[1])) &&
                   !isTag(word, kCommentsTag)) {
            // A tag damaged: what it gives (the frame range, the markers)
            // would not be read, and the file would read as fewer frames.
            throw QXException("The CSM file " + name + ", line " + std::to_string(streamLineAt(in)) + ": the tag \"" +
                              word + "\" is none a CSM file holds (" + alternativesText(kCsmTags) + ").");
        }
        // A number read that failed leaves the stream failed, which ends
        // the loop: the header then has no "$points".
    }
    if (!atPoints)
        throw QXException("The CSM file " + name + " has no \"" + kPointsTag + "\" section.");

    // One trajectory a column; whatever fails to read ends the points.
    std::vector<Trajectory> trajectories(order.size());
    NumberTextReader numbers(in);
    for (int frame = firstFrame; frame <= lastFrame && !numbers.failed(); ++frame) {
        int counter = 0;
        // The row's own number is skipped over; rows count by their position alone.
        numbers.readInt(counter);
        for (std::size_t i = 0; i < order.size(); ++i) {
            float x = 0.0f;
            float y = 0.0f;
            float z = 0.0f;
            // An incomplete triple is dropped, but markers earlier in the row keep theirs. If the
            // third row breaks off after four coordinates, the first marker has 3 positions and
            // the second 2.
            if (!numbers.readFloat(x) || !numbers.readFloat(y) || !numbers.readFloat(z))
                break;
            trajectories[i].push_back(options.importLength(QX::Vector3(x, y, z)));
        }
    }
    Trajectories read;
    for (std::size_t i = 0; i < order.size(); ++i)
        read.emplace_back(order[i], std::move(trajectories[i]));
    return read;
}

CSMMotionIO::Trajectories CSMMotionIO::readFile(const std::string& path) const
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw QXException("ERROR: Could not open file: " + path + " for reading.");
    return readMotion(in, path, getImportOptions());
}

void CSMMotionIO::loadMotionFile(const std::string& path)
{
    // The trajectories are dropped: nothing in the program takes them yet.
    (void)readFile(path);
}

void CSMMotionIO::checkFileContent(const std::string& path, bool characterSelected)
{
    // With a character selected this method never returns normally: either the reading raises its
    // own error or the refusal below does.
    if (!characterSelected)
        return;
    const Trajectories read = readFile(path);
    std::size_t frames = 0;
    for (const auto& entry : read)
        frames = std::max(frames, entry.second.size());
    throw QXException("The CSM file " + path + " holds the paths of " + std::to_string(read.size()) +
                      " markers over " + std::to_string(frames) + " frames. " + kNotImportedText);
}
