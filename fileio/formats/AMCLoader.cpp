#include "fileio/formats/AMCLoader.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/QXException.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/NodeContainer.h"
#include "base/expr/values/StreamReaders.h"
#include "fileio/StreamLine.h"
#include "fileio/formats/ASFParser.h"
#include "scene/model/services/IOOptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The header keywords in the order they are tried. From
// kAmcFirstLateKeyword on they may follow the ":UNITS" lines directly.
enum AmcKeyword {
    kAmcVersion,
    kAmcDocumentation,
    kAmcDegrees,
    kAmcRadians,
    kAmcMeters,
    kAmcInches,
    kAmcUnits,
    kAmcFramesPerSecond,
    kAmcSamplesPerSecond,
    kAmcTimecodeBase,
    kAmcTimecode,
    kAmcFrameRange,
    kAmcFullySpecified,
    kAmcFullySpecifiedByChannel,
    kAmcCustomSpecified,
    kAmcExtraParams,
    kAmcAsf,
    kAmcAsfFile,
    kAmcAsfReferenceBegin,
    kAmcName,
    kAmcFrames,
    kAmcSamples,
    kAmcUnknownKeyword
};
constexpr int kAmcFirstLateKeyword = kAmcFramesPerSecond;

constexpr std::array<const char*, kAmcUnknownKeyword> kAmcKeywords = {
    ":VERSION",          ":DOCUMENTATION",     ":DEGREES",      ":RADIANS",
    ":METERS",           ":INCHES",            ":UNITS",        ":FRAMES-PER-SECOND",
    ":SAMPLES-PER-SECOND", ":TIMECODE-BASE",   ":TIMECODE",     ":FRAME-RANGE",
    ":FULLY-SPECIFIED",  ":FULLY-SPECIFIED-BY-CHANNEL", ":CUSTOM-SPECIFIED", ":EXTRAPARAMS",
    ":ASF",              ":ASF-FILE",          ":ASF-REFERENCE-BEGIN", ":NAME",
    ":FRAMES",           ":SAMPLES"};

constexpr const char* kAmcDocumentationEnd = ":END-DOCUMENTATION";
constexpr const char* kAmcAsfReferenceEnd = ":ASF-REFERENCE-END";
// The optional words after ":METERS" and ":INCHES".
constexpr const char* kAmcCentimetres = "0.01";
constexpr const char* kAmcMillimetres = "0.001";
constexpr const char* kAmcFeet = "12";
// The ":EXTRAPARAMS" keys with lists of their own.
constexpr const char* kAmcScaleKey = "scale";
constexpr const char* kAmcTranslateKey = "translate-offset";
constexpr const char* kAmcRotateKey = "rotate-offset";
constexpr const char* kAmcLineBlanks = " \t";

std::string amcLowerCase(const std::string& text)
{
    std::string lowered = text;
    toLowerCase(lowered);
    return lowered;
}

std::string amcUpperCase(const std::string& text)
{
    std::string raised = text;
    toUpperCase(raised);
    return raised;
}

// A keyword counts in upper case as listed and in lower case; mixed case
// is no keyword.
bool isAmcKeyword(const std::string& word, const char* upper)
{
    return word == upper || word == amcLowerCase(upper);
}

int amcKeywordOf(const std::string& word)
{
    for (int k = 0; k < kAmcUnknownKeyword; ++k)
        if (isAmcKeyword(word, kAmcKeywords[static_cast<std::size_t>(k)]))
            return k;
    return kAmcUnknownKeyword;
}

// The closing keyword in the case its opener was written in.
std::string amcCloser(const std::string& opener, const char* upperCloser)
{
    return opener == amcLowerCase(opener) ? amcLowerCase(upperCloser) : std::string(upperCloser);
}

// The C library's atol and atof, whatever the locale.
int amcInt(const std::string& word)
{
    return AdvXMLParser::parseInt(word);
}

float amcFloat(const std::string& word)
{
    return static_cast<float>(AdvXMLParser::parseDouble(word));
}

std::string amcWordOnLine(std::istream& in)
{
    std::string word;
    readWordOnLine(in, word);
    return word;
}

std::vector<std::string> amcLinePieces(std::istream& in)
{
    std::string line;
    readRestOfLine(in, line);
    std::vector<std::string> pieces;
    tokenize(line, kAmcLineBlanks, pieces);
    return pieces;
}

// A time code that the file spells in a way the record cannot hold leaves
// the record's as it was.
bool amcParseTimecode(Timecode& timecode, const std::string& text)
{
    try {
        timecode.parse(text);
    } catch (const QXException&) {
        return false;
    }
    return true;
}

// A word that starts as a number does: a digit, or a sign and a digit.
bool amcLooksLikeNumber(const std::string& word)
{
    const std::size_t digit = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    return word.size() > digit && word[digit] >= '0' && word[digit] <= '9';
}

// A word that reads as a frame number: a whole number, of any sign.
bool amcIsFrameNumber(const std::string& word)
{
    int number = 0;
    const char* last = word.data() + word.size();
    const auto [end, error] = std::from_chars(word.data(), last, number);
    return error == std::errc() && end == last;
}

// Where a bone came twice: the frame, the file, and the number read as a
// bone when the frames were not numbered one after another.
std::string amcRepeatedBoneContext(int frame, const std::string& file, int line, const std::string& bone,
                                   const std::string& strayNumber)
{
    std::string text = "Frame " + std::to_string(frame);
    if (!file.empty())
        text += " of file " + file;
    if (line > 0)
        text += ", line " + std::to_string(line) + ",";
    text += " names the bone " + bone + " twice.";
    if (strayNumber.empty())
        return text;
    if (amcIsFrameNumber(strayNumber))
        text += " The number " + strayNumber + " in it is not the next frame's number, so it was read as a "
                "bone and the lines after it joined frame " + std::to_string(frame) + ".";
    else
        text += " The word " + strayNumber + " in it stands where frame " + std::to_string(frame + 1) +
                "'s number belongs but is no number, so it was read as a bone and the lines after it joined frame " +
                std::to_string(frame) + ".";
    return text;
}

} // namespace

bool AMCLoader::loadAMC(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw QXException(std::string(kCannotOpenError) + file + "\n");
    return load(in, file);
}

bool AMCLoader::load(std::istream& in, const std::string& file)
{
    AMCData::Motion& motion = *m_motion;
    motion.reset();
    m_file = file;
    m_fault.clear();
    m_faultLine = 0;
    const auto endsInHeader = [this, &in] {
        return refuse("the file ends in its header, before its first frame.", streamLineAt(in));
    };
    if (!skipToChar(in, ':'))
        return refuse("the file holds no header keyword and no frame.", streamLineAt(in));
    std::string word;
    if (!(in >> word))
        return endsInHeader();
    // The word after the unit lines may only be a later keyword; an earlier
    // one is passed over with its line.
    bool afterUnits = false;
    while (word[0] == ':') {
        const int keyword = amcKeywordOf(word);
        const bool passOver = afterUnits && keyword < kAmcFirstLateKeyword;
        afterUnits = false;
        // A keyword misspelt reads as none, and what it set (the frame rate,
        // the units) keeps its default without a word.
        if (keyword == kAmcUnknownKeyword && motion.m_readNotes.empty())
            motion.m_readNotes.push_back(
                {streamLineAt(in), "the header keyword " + word + " is none an Acclaim motion file holds; its line is "
                                "not read"});
        if (passOver) {
            skipLine(in);
        } else if (keyword == kAmcUnits) {
            motion.m_hasUnitsBlock = true;
            if (!readUnitLines(in, word))
                return endsInHeader();
            afterUnits = true;
            continue;
        } else if (!readKeyword(keyword, word, in)) {
            return m_fault.empty() ? endsInHeader() : false;
        }
        if (!(in >> word))
            return endsInHeader();
    }

    // A keyword that lost its ":" would otherwise be read as frame 0, its
    // line as a bone, and every frame one late.
    if (!amcIsFrameNumber(word))
        return refuse("the word \"" + word + "\" stands where a header keyword, starting with \":\", or the "
                      "first frame's number belongs.",
                      streamLineAt(in));
    int number = amcInt(word);
    motion.m_firstFrameLine = streamLineAt(in);
    if (!motion.m_hasFrameRange)
        motion.m_firstFrame = number;
    // Each frame ends at the next one's number, the last at the end.
    while (readFrame(in, number)) {
        ++motion.m_frameCount;
        ++number;
    }
    if (!m_fault.empty())
        return false;
    ++motion.m_frameCount;
    if (!motion.m_hasFrameRangeEnd)
        motion.m_lastFrame = static_cast<int>(
            std::min<long long>(INT_MAX, static_cast<long long>(motion.m_firstFrame) + motion.m_frameCount));
    motion.m_hasData = true;
    return true;
}

bool AMCLoader::readKeyword(int keyword, const std::string& word, std::istream& in)
{
    AMCData::Motion& motion = *m_motion;
    switch (keyword) {
    case kAmcVersion:
        motion.m_version = amcFloat(amcWordOnLine(in));
        break;
    case kAmcDocumentation: {
        const int opened = streamLineAt(in);
        std::string text;
        if (!readUntilWord(in, text, amcCloser(word, kAmcDocumentationEnd)))
            return refuse("the documentation that " + word + " opens on line " + std::to_string(opened) +
                              " is never closed by " + amcCloser(word, kAmcDocumentationEnd) + ".",
                          streamLineAt(in));
        motion.m_documentation = text;
        break;
    }
    case kAmcDegrees:
    case kAmcRadians:
        motion.m_angleUnit = keyword == kAmcDegrees ? IOOptions::kAngleDegrees : IOOptions::kAngleRadians;
        motion.m_angleScale = 1.0f;
        motion.m_hasAngle = true;
        break;
    case kAmcMeters: {
        const std::string unit = amcWordOnLine(in);
        motion.m_lengthUnit = unit == kAmcCentimetres   ? IOOptions::kDistanceCentimetres
                              : unit == kAmcMillimetres ? IOOptions::kDistanceMillimetres
                                                        : IOOptions::kDistanceMetres;
        motion.m_lengthScale = 1.0f;
        motion.m_hasLength = true;
        break;
    }
    case kAmcInches:
        motion.m_lengthUnit = amcWordOnLine(in) == kAmcFeet ? IOOptions::kDistanceFeet : IOOptions::kDistanceInches;
        motion.m_hasLength = true;
        break;
    case kAmcFramesPerSecond:
    case kAmcSamplesPerSecond: {
        // A rate of no frames, or a damaged number, would play the take at
        // another speed.
        const std::string rate = amcWordOnLine(in);
        int perSecond = 0;
        const char* last = rate.data() + rate.size();
        const auto [end, error] = std::from_chars(rate.data(), last, perSecond);
        if (error != std::errc() || end != last || perSecond < 1)
            return refuse(word + " is followed by \"" + rate + "\", which is not a whole number of frames a second.",
                          streamLineAt(in));
        motion.m_framesPerSecond = perSecond;
        motion.m_hasFramesPerSecond = true;
        break;
    }
    case kAmcTimecodeBase: {
        Timecode timecode = motion.m_timecode;
        timecode.setFramesPerSecond(amcInt(amcWordOnLine(in)));
        try {
            timecode.normalise();
            motion.m_timecode = timecode;
            motion.m_hasTimecodeBase = true;
        } catch (const QXException&) {
            // A base below one frame a second counts nothing: not taken.
        }
        break;
    }
    case kAmcTimecode:
        if (amcParseTimecode(motion.m_timecode, amcWordOnLine(in)))
            motion.m_hasTimecode = true;
        break;
    case kAmcFrameRange: {
        std::string line;
        readRestOfLine(in, line);
        std::vector<std::string> pieces;
        tokenize(line, std::string("-") + kAmcLineBlanks, pieces);
        if (!pieces.empty()) {
            motion.m_firstFrame = amcInt(pieces[0]);
            motion.m_hasFrameRange = true;
        }
        if (pieces.size() > 1) {
            motion.m_lastFrame = amcInt(pieces[1]);
            motion.m_hasFrameRangeEnd = true;
        }
        // The whole line is read.
        return true;
    }
    case kAmcFullySpecified:
        motion.m_specification = AMCData::Motion::kFullySpecified;
        break;
    case kAmcFullySpecifiedByChannel:
        motion.m_specification = AMCData::Motion::kFullySpecifiedByChannel;
        break;
    case kAmcCustomSpecified: {
        const std::string place = where(in);
        std::string structure;
        in >> structure;
        std::string text = std::string(kCustomSpecifiedError) + structure + "\n";
        if (!place.empty())
            text += "The values" + place + " are laid out in a way of their own, which this reader cannot follow.\n";
        throw QXException(text);
    }
    case kAmcExtraParams:
        readExtraParams(in);
        return true;
    case kAmcAsf:
    case kAmcAsfFile:
        motion.m_asfFile = amcWordOnLine(in);
        break;
    case kAmcAsfReferenceBegin: {
        const std::string place = where(in);
        std::string text = kLocalSkeletonError;
        if (!place.empty())
            text += "The skeleton" + place + " is written inside the motion file; give it as a skeleton file of its "
                    "own, named after :ASF.\n";
        throw QXException(text);
    }
    case kAmcName:
        motion.m_name = amcWordOnLine(in);
        break;
    default:
        // ":FRAMES", ":SAMPLES" and keywords of no meaning here.
        break;
    }
    skipLine(in);
    return true;
}

bool AMCLoader::readUnitLines(std::istream& in, std::string& word)
{
    AMCData::Motion& motion = *m_motion;
    skipLine(in);
    // The skeleton file's reader knows the unit words and factors.
    ASFData::Skeleton units;
    units.setVersion(ASFData::Skeleton::kWordUnitsVersion);
    ASFParser parser(units);
    while (in >> word) {
        if (word[0] == ':')
            return true;
        const std::string keyword = amcLowerCase(word);
        if (word != keyword && word != amcUpperCase(keyword))
            continue;
        if (!parser.readUnitLine(in, keyword))
            continue;
        if (keyword == ASFParser::kMassKeyword) {
            motion.m_massUnit = units.m_massUnit;
            motion.m_massScale = units.m_massScale;
            motion.m_hasMass = true;
        } else if (keyword == ASFParser::kLengthKeyword) {
            motion.m_lengthUnit = units.m_lengthUnit;
            motion.m_lengthScale = units.m_lengthScale;
            motion.m_hasLength = true;
        } else {
            motion.m_angleUnit = units.m_angleUnit;
            motion.m_angleScale = units.m_angleScale;
            motion.m_hasAngle = true;
        }
    }
    return false;
}

void AMCLoader::readExtraParams(std::istream& in)
{
    AMCData::Motion& motion = *m_motion;
    std::string key;
    if (!readWordOnLine(in, key)) {
        skipLine(in);
        return;
    }
    if (key != kAmcScaleKey && key != kAmcTranslateKey && key != kAmcRotateKey) {
        std::string value;
        readRestOfLine(in, value);
        const std::size_t start = value.find_first_not_of(kAmcLineBlanks);
        motion.m_otherParams.push_back({key, start == std::string::npos ? std::string() : value.substr(start)});
        return;
    }
    const std::vector<std::string> pieces = amcLinePieces(in);
    std::size_t next = 0;
    const auto take = [&pieces, &next]() { return next < pieces.size() ? pieces[next++] : std::string(); };
    if (key == kAmcScaleKey) {
        AMCData::ScaleParam param;
        param.m_factor = amcFloat(take());
        param.m_names.assign(pieces.begin() + static_cast<std::ptrdiff_t>(next), pieces.end());
        motion.m_scaleParams.push_back(std::move(param));
        return;
    }
    AMCData::OffsetParam param;
    for (int axis = 0; axis < 3; ++axis)
        param.m_values[axis] = amcFloat(take());
    if (key == kAmcRotateKey)
        param.m_order = take();
    param.m_names.assign(pieces.begin() + static_cast<std::ptrdiff_t>(next), pieces.end());
    (key == kAmcRotateKey ? motion.m_rotateOffsets : motion.m_translateOffsets).push_back(std::move(param));
}

bool AMCLoader::readFrame(std::istream& in, int number)
{
    AMCData::Motion& motion = *m_motion;
    AMCData::FrameData& frame = motion.findOrAddFrame(number);
    std::string word;
    if (readWordOnLine(in, word)) {
        frame.m_hasTimecode = amcParseTimecode(frame.m_timecode, word);
        skipLine(in);
    }
    // The largest number has no next one: its frame is the last.
    const bool last = number == INT_MAX;
    const std::string nextNumber = last ? std::string() : std::to_string(number + 1);
    // A number that is not the next one reads as a bone name, and the
    // lines after it join this frame: a bone that comes again then is most
    // likely there.
    std::string strayNumber;
    bool endsOnNumber = false;
    std::string lastNumber;
    while (in >> word) {
        if (!last && word == nextNumber)
            return true;
        try {
            AMCData::DofPairList& values = frame.addBone(word);
            readBoneValues(in, values);
            endsOnNumber = values.empty() && amcIsFrameNumber(word);
            if (endsOnNumber)
                lastNumber = word;
        } catch (const DuplicateNameException&) {
            throw QXException(std::string(kLoadError) +
                              amcRepeatedBoneContext(number, m_file, streamLineAt(in), word, strayNumber) + "\n");
        }
        // A frame number written wrong ("2x") is read as a bone, as a
        // number that skips one is.
        if (strayNumber.empty() && amcLooksLikeNumber(word))
            strayNumber = word;
    }
    // A file that ends on a number with no values was cut short inside the
    // next frame's number ("1" of "10"): read as a bone, it would pass for
    // a whole take of fewer frames.
    if (endsOnNumber && !last)
        refuse("the file ends on the number " + lastNumber + " in frame " + std::to_string(number) +
                   ", which is no bone and not the next frame's number, " + nextNumber + "; it is cut short.",
               streamLineAt(in));
    return false;
}

void AMCLoader::readBoneValues(std::istream& in, AMCData::DofPairList& values)
{
    const bool byChannel = m_motion->m_specification == AMCData::Motion::kFullySpecifiedByChannel;
    bool continued = true;
    bool startsLine = false;
    while (continued && in) {
        continued = false;
        for (const std::string& piece : amcLinePieces(in)) {
            if (piece == kContinuationWord) {
                continued = true;
                continue;
            }
            AMCData::DofPair pair;
            pair.m_startsLine = startsLine;
            startsLine = false;
            // A piece without "=" is a bare value, in either kind of file.
            if (byChannel && piece.find('=') != std::string::npos) {
                std::vector<std::string> parts;
                tokenize(piece, std::string("=") + kAmcLineBlanks, parts);
                pair.m_channel = parts.empty() ? std::string() : parts[0];
                pair.m_value = parts.size() > 1 ? parts[1] : std::string();
                // A second "=" is inside the value, which is then no number;
                // its first part alone would still read as one.
                if (parts.size() > 2)
                    pair.m_value = piece.substr(piece.find('=') + 1);
            } else {
                pair.m_value = piece;
            }
            values.push_back(std::move(pair));
        }
        startsLine = continued;
    }
}

bool AMCLoader::refuse(const std::string& what, int line)
{
    if (m_fault.empty()) {
        m_fault = what;
        m_faultLine = line;
    }
    return false;
}

std::string AMCLoader::where(std::istream& in) const
{
    if (m_file.empty())
        return std::string();
    const int line = streamLineAt(in);
    return " of file " + m_file + (line > 0 ? ", line " + std::to_string(line) + "," : std::string());
}
