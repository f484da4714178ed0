/*
 * Turns a motion record into Acclaim motion text: a header in a short or a full form, then each
 * frame as its number, an optional time code and one line per listed bone. write builds the text
 * in its own buffer and passes it on in one piece; saveAMC calls write, then creates the folders
 * and replaces the file. Both refuse a record without data before they touch the target. Unit
 * words and plain numbers come from ASFSaver, so motion and skeleton files spell them alike.
 */
#include "fileio/formats/AMCSaver.h"

#include "base/core/errors/IOException.h"
#include "base/core/errors/QXException.h"
#include "base/core/util/FileUtils.h"
#include "fileio/NumberFormat.h"
#include "fileio/formats/ASFSaver.h"
#include "platform/os/FileReplace.h"

#include <locale>
#include <sstream>

namespace {

// Ends the line as well: with an empty list only the line feed is written, so callers must not end
// the line themselves.
void writeAmcNames(std::ostream& out, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        out << ' ' << name;
    out << '\n';
}

// Only rotate offsets carry an order word; it stands between the three numbers and the bone names.
void writeAmcOffset(std::ostream& out, const char* key, const AMCData::OffsetParam& param, bool withOrder)
{
    out << ":EXTRAPARAMS " << key << ' ' << ASFSaver::plainNumber(param.m_values[0]) << ' '
        << ASFSaver::plainNumber(param.m_values[1]) << ' ' << ASFSaver::plainNumber(param.m_values[2]);
    if (withOrder)
        out << ' ' << param.m_order;
    writeAmcNames(out, param.m_names);
}

void writeAmcHeader(std::ostream& out, const AMCData::Motion& m)
{
    const bool full = m.hasFullHeader();
    if (full) {
        NumberFormat version;
        version.setFloatFormat(AMCSaver::kVersionFormat);
        out << ":VERSION " << version.formatFloat(m.m_version) << '\n';
        if (!m.m_name.empty())
            out << ":NAME " << m.m_name << '\n';
        // Nothing is put between the text and the two keywords, so only the text's own blanks or
        // line feeds part it from them.
        out << ":DOCUMENTATION" << m.m_documentation << ":END-DOCUMENTATION\n";
    }
    out << (m.m_specification == AMCData::Motion::kFullySpecifiedByChannel ? ":FULLY-SPECIFIED-BY-CHANNEL\n"
                                                                            : ":FULLY-SPECIFIED\n");
    // The short form ends here, without a ":FRAMES" line: the frames follow the specification or
    // angle line directly.
    if (!full) {
        if (m.m_hasAngle)
            out << (m.m_angleUnit != 0 ? ":RADIANS\n" : ":DEGREES\n");
        return;
    }
    // The heading is written only when at least one unit line will follow it.
    if (m.m_hasMass || m.m_hasLength || m.m_hasAngle)
        out << ":UNITS\n";
    if (m.m_hasMass)
        out << "  mass   " << ASFSaver::unitText(ASFSaver::kMassUnitKind, m.m_massUnit, m.m_massScale) << '\n';
    if (m.m_hasLength)
        out << "  length " << ASFSaver::unitText(ASFSaver::kLengthUnitKind, m.m_lengthUnit, m.m_lengthScale) << '\n';
    if (m.m_hasAngle)
        out << "  angle  " << ASFSaver::unitText(ASFSaver::kAngleUnitKind, m.m_angleUnit, m.m_angleScale) << '\n';
    if (m.m_hasFramesPerSecond)
        out << ":FRAMES-PER-SECOND " << m.m_framesPerSecond << '\n';
    // The start time code depends on its base: a record with a time code but no base writes
    // neither line.
    if (m.m_hasTimecodeBase) {
        out << ":TIMECODE-BASE " << m.m_timecode.getFramesPerSecond() << '\n';
        if (m.m_hasTimecode)
            out << ":TIMECODE " << m.m_timecode.format() << '\n';
    }
    // Frames 1 to 120 give ":FRAME-RANGE 1 - 120"; without a known end the line is ":FRAME-RANGE
    // 1".
    if (m.m_hasFrameRange) {
        out << ":FRAME-RANGE " << m.m_firstFrame;
        if (m.m_hasFrameRangeEnd)
            out << " - " << m.m_lastFrame;
        out << '\n';
    }
    for (const AMCData::ScaleParam& param : m.m_scaleParams) {
        out << ":EXTRAPARAMS scale " << ASFSaver::plainNumber(param.m_factor);
        writeAmcNames(out, param.m_names);
    }
    for (const AMCData::OffsetParam& param : m.m_translateOffsets)
        writeAmcOffset(out, "translate-offset", param, false);
    for (const AMCData::OffsetParam& param : m.m_rotateOffsets)
        writeAmcOffset(out, "rotate-offset", param, true);
    for (const AMCData::OtherParam& param : m.m_otherParams)
        out << ":EXTRAPARAMS " << param.m_key << ' ' << param.m_value << '\n';
    if (!m.m_asfFile.empty())
        out << ":ASF " << m.m_asfFile << '\n';
    out << ":FRAMES\n";
}

} // namespace

void AMCSaver::write(std::ostream& target) const
{
    if (!m_motion || !m_motion->m_hasData)
        throw QXException(kNoDataError);
    const AMCData::Motion& m = *m_motion;
    // Numbers without the user's digit grouping.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    writeAmcHeader(out, m);
    const bool byChannel = m.m_specification == AMCData::Motion::kFullySpecifiedByChannel;
    for (const auto& [number, frame] : m.m_frames) {
        out << number;
        if (frame.m_hasTimecode)
            out << kTimecodeGap << frame.m_timecode.format();
        out << '\n';
        // m_boneOrder alone decides which bones are written and in what order; m_bones is only
        // looked up. A listed name without values still gets its line, holding just the name.
        for (const std::string& name : frame.m_boneOrder) {
            out << name;
            if (const AMCData::DofPairList* values = frame.m_bones.find(name)) {
                for (const AMCData::DofPair& pair : *values) {
                    // A value that began a continued line of a template
                    // goes on a continued line again, so a reader joins it
                    // to its bone.
                    if (pair.m_startsLine)
                        out << " \\\n";
                    out << ' ';
                    // In a file by channel, channel "rx" with value "10" gives " rx=10";
                    // otherwise, or when the channel is empty, it gives " 10".
                    if (byChannel && !pair.m_channel.empty())
                        out << pair.m_channel << '=';
                    out << pair.m_value;
                }
            }
            out << '\n';
        }
    }
    // The target is first touched here, so an exception while the text is built leaves it
    // unchanged.
    target << out.str();
}

void AMCSaver::saveAMC(const std::string& file) const
{
    if (!m_motion || !m_motion->m_hasData)
        throw QXException(kNoDataError);
    // Written in full and then through the safe replace, so neither a failing
    // record nor a full disk truncates what is there.
    std::ostringstream text;
    write(text);
    // Comes after write, so a record that fails to write creates no folders.
    createDirectoryPath(file);
    std::string reason;
    if (!platform::os::replaceFileContents(file, text.str(), reason))
        throw IOException(std::string(kCannotOpenError) + file + kCannotOpenEnd + reason + "\n", reason);
}
