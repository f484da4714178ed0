/*
 * Writes a skeleton record as Acclaim skeleton text, with its sections in the order in which
 * ASFParser reads them. The record's version picks the form: from 2.0 on units are words with
 * factors and roots carry id and name, before that mass and length are bare scales. Bones are
 * written as a flat list, and the hierarchy section alone tells how they are joined, by name.
 * write sends its text straight to the given stream, while saveASF collects it first and then
 * replaces the file. AMCSaver uses plainNumber and unitText for its own header.
 */
#include "fileio/formats/ASFSaver.h"

#include "base/core/errors/IOException.h"
#include "base/core/errors/QXException.h"
#include "platform/os/FileReplace.h"

#include <array>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

// In these three lists the position is the unit number held in the record, so entries must not be
// reordered.
constexpr std::array<const char*, 2> kAsfMassWords = {"kg", "g"};
constexpr std::array<const char*, 6> kAsfLengthUnitWords = {"m", "cm", "mm", "in", "ft", "yd"};
constexpr std::array<const char*, 3> kAsfAngleWords = {"deg", "rad", "rev"};
// The words written for a unit number outside the lists: the defaults.
constexpr int kAsfDefaultLengthWord = 3;

// The fallback must itself be a valid position, as it is not checked. Length unit 9 lies outside
// the six words and gives the default at position 3, "in".
template <std::size_t N>
const char* asfUnitWord(const std::array<const char*, N>& words, int unit, int fallback)
{
    return unit >= 0 && unit < static_cast<int>(N) ? words[static_cast<std::size_t>(unit)]
                                                   : words[static_cast<std::size_t>(fallback)];
}

// The number rule of the file: a bare 0 near zero, else "%7.6f", each
// with a trailing blank, whatever the locale.
std::string asfNumber(float value)
{
    // Without this a tiny negative value would come out as "-0.000000".
    if (std::fabs(value) < ASFSaver::kZeroMagnitude)
        return "0 ";
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // 0.5 gives "0.500000 ". Six decimals already make at least eight characters, so the width of
    // 7 pads no finite number.
    out << std::fixed << std::setprecision(6) << std::setw(7) << value << ' ';
    return out.str();
}

// The numbers are parted only by the blank that asfNumber leaves after each, and one blank remains
// at the end; the axis line of a bone relies on it to part the order word.
std::string asfVector(const QX::Vector3& v)
{
    return asfNumber(v[0]) + asfNumber(v[1]) + asfNumber(v[2]);
}

void writeAsfUnits(std::ostream& out, const ASFData::Skeleton& s)
{
    out << ":units\n";
    if (s.hasWordUnits()) {
        out << "  mass   " << ASFSaver::unitText(ASFSaver::kMassUnitKind, s.m_massUnit, s.m_massScale) << '\n';
        out << "  length " << ASFSaver::unitText(ASFSaver::kLengthUnitKind, s.m_lengthUnit, s.m_lengthScale) << '\n';
        out << "  angle  " << ASFSaver::unitText(ASFSaver::kAngleUnitKind, s.m_angleUnit, s.m_angleScale) << '\n';
    } else {
        out << "  mass   " << ASFSaver::plainNumber(s.m_massScale) << '\n';
        out << "  length " << ASFSaver::plainNumber(s.m_lengthScale) << '\n';
        // The angle stays a word even in the old form, which is how ASFParser reads it in every
        // version.
        out << "  angle  " << (s.m_angleUnit == 0 ? kAsfAngleWords[0] : kAsfAngleWords[1]) << '\n';
    }
}

void writeAsfBone(std::ostream& out, const ASFData::Bone& bone)
{
    out << "  begin\n";
    // A negative id gets no line, here and for roots.
    if (bone.m_id >= 0)
        out << "    id " << bone.m_id << '\n';
    out << "    name " << bone.m_name << '\n';
    out << "    direction " << asfVector(bone.m_direction) << '\n';
    out << "    length " << asfNumber(bone.m_length) << '\n';
    out << "    axis " << asfVector(bone.m_axis) << bone.m_axisOrder << '\n';
    if (!bone.m_dof.empty())
        out << "    dof " << bone.m_dof << '\n';
    // One bracketed pair is written for each counted degree, because ASFParser::readLimits looks
    // for exactly that many opening brackets; with fewer it would search on into the text of the
    // next bones.
    for (int degree = 0; degree < bone.m_dofCount; ++degree) {
        if (degree == 0)
            out << "    limits ";
        else
            out << std::string(ASFSaver::kLimitIndent, ' ');
        out << "(-inf inf)\n";
    }
    out << "  end\n";
}

} // namespace

// Uses the stream's default of six significant digits without trailing zeros: 2.54 gives "2.54"
// and 1 gives "1". The classic locale keeps the decimal point a point.
std::string ASFSaver::plainNumber(float value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// Length unit 1 with scale 2.54 gives "cm*2.54"; a scale within the tolerance of 1 gives just
// "cm". The factor is always written as a product, so a unit read as "in/4" is written as
// "in*0.25". A kind that is neither mass nor length is taken as angle.
std::string ASFSaver::unitText(int kind, int unit, float scale)
{
    const char* word = kind == kMassUnitKind     ? asfUnitWord(kAsfMassWords, unit, 0)
                       : kind == kLengthUnitKind ? asfUnitWord(kAsfLengthUnitWords, unit, kAsfDefaultLengthWord)
                                                 : asfUnitWord(kAsfAngleWords, unit, 0);
    const std::string factor = std::fabs(scale - 1.0f) > kUnitScaleTolerance ? "*" + plainNumber(scale) : std::string();
    return word + factor;
}

void ASFSaver::write(std::ostream& out) const
{
    if (!m_skeleton || !m_skeleton->m_hasData)
        throw QXException(kNoDataError);
    const ASFData::Skeleton& s = *m_skeleton;
    const bool wordUnits = s.hasWordUnits();

    // Formatted in a stream of its own, so the fixed two decimals do not stay set on the caller's
    // stream.
    std::ostringstream version;
    version.imbue(std::locale::classic());
    version << std::fixed << std::setprecision(2) << s.getVersion();
    out << kHeaderLine << '\n' << ":version " << version.str() << '\n';
    out << ":name " << s.getName() << '\n';
    writeAsfUnits(out, s);
    out << ":documentation\n  " << s.getDocumentation() << '\n';

    for (const auto& root : s.getRoots()) {
        out << ":root\n";
        if (wordUnits && root->m_id >= 0)
            out << "  id " << root->m_id << '\n';
        if (wordUnits && !root->m_name.empty())
            out << "  name " << root->m_name << '\n';
        out << "  axis " << root->m_axis << '\n';
        out << "  order " << root->m_order << '\n';
        out << "  position " << asfVector(root->m_position) << '\n';
        out << "  orientation " << asfVector(root->m_orientation) << '\n';
    }

    out << ":bonedata\n";
    for (const auto& bone : s.getBones())
        writeAsfBone(out, *bone);

    out << ":hierarchy\n  begin\n";
    for (const auto& root : s.getRoots()) {
        // Each line is a parent followed by its children. A root with children a and b, where a
        // has child c, gives "root a b" and then "a c".
        for (const ASFData::Node* node : s.preOrder(*root)) {
            // A node without children needs no line, as it is already named on its parent's line.
            if (node->m_children.empty())
                continue;
            out << "    " << node->m_name << ' ';
            for (const ASFData::Bone* child : node->m_children)
                out << child->m_name << ' ';
            out << '\n';
        }
        // Before 2.0 a file has one root.
        if (!wordUnits)
            break;
    }
    out << "  end\n";
}

void ASFSaver::saveASF(const std::string& file) const
{
    if (!m_skeleton || !m_skeleton->m_hasData)
        throw QXException(kNoDataError);
    // Written in full and then through the safe replace, so neither a failing
    // record nor a full disk truncates what is there.
    std::ostringstream text;
    // Throws before the file is touched if the record cannot be written.
    write(text);
    std::string reason;
    // The reason filled in by the failed replace goes into the message and also to the exception
    // on its own.
    if (!platform::os::replaceFileContents(file, text.str(), reason))
        throw IOException(std::string(kCannotOpenError) + file + kCannotOpenEnd + reason + "\n", reason);
}
