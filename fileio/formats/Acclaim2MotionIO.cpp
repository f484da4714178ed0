/*
 * Moves joint motion between Acclaim motion files and a character. On import, scanFile reads the
 * file into m_motion and looks for the skeleton file it names, loadCharacterFile can then build
 * the character from that skeleton, and loadMotionFile turns each recorded frame into joint
 * transforms in the motion store. Export runs the other way: exportFile steps a cursor through the
 * recorded motion, fills m_motion frame by frame and hands it to the saver. Both directions share
 * m_motion, so m_scannedPath tells whether it still holds a given file's contents, and m_asfPath
 * whether a skeleton is waiting to be imported.
 */
#include "fileio/formats/Acclaim2MotionIO.h"

#include "base/core/errors/IOException.h"
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/util/FileUtils.h"
#include "base/core/util/PathUtils.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/NodeContainer.h"
#include "base/math/Matrix3.h"
#include "fileio/formats/AMCLoader.h"
#include "fileio/formats/AMCMotionCheck.h"
#include "fileio/formats/AMCSaver.h"
#include "physics/joints/NullRelationshipData.h"
#include "platform/os/RegularFile.h"
#include "platform/os/SystemPaths.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <sstream>

namespace {

// An entry applies to the character's root when it names no bone or names
// the root.
bool amcNamesRoot(const std::vector<std::string>& names, const std::string& rootName)
{
    return names.empty() || std::find(names.begin(), names.end(), rootName) != names.end();
}

bool amcIsEndJoint(const QXData::StoredJoint& joint)
{
    // The cast goes through the address, so a joint of another type gives null; a cast of the
    // reference would throw std::bad_cast instead.
    return dynamic_cast<const QXData::NullRelationshipData*>(&joint) != nullptr;
}

bool amcNearIdentity(const QX::Matrix4& m, float tolerance)
{
    // Compares element by element, so one element out of tolerance is enough to fail. With a
    // tolerance of 1e-6, a translation element of 0.00001 fails, while a diagonal element of
    // 1.0000005 still passes.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (std::fabs(m(row, column) - (row == column ? 1.0f : 0.0f)) > tolerance)
                return false;
    return true;
}

} // namespace

Acclaim2MotionIO::Acclaim2MotionIO()
{
    IOOptions& options = getImportOptions();
    Acclaim2CharacterIO::setAcclaimDefaults(options);
    // The export options are copied before refFrame is changed below. The import default therefore
    // does not leak into export, which keeps the reference frame that setAcclaimDefaults chose.
    IOOptions exportOptions = options;
    exportOptions.exportUnboundedAngles = true;
    setExportOptions(exportOptions);
    options.refFrame = kDefaultImportRefFrame;
    getNumberFormat().setFloatFormat(kFloatFormat);
    getNumberFormat().setIntFormat(kIntFormat);
}

// Members are copied by hand, so a new field has to be added to this list. m_usesOutsideStore is
// left out on purpose of the rule in the header: it takes its in-class value false, and the copy's
// loadMotionFile then transfers its motion itself.
Acclaim2MotionIO::Acclaim2MotionIO(const Acclaim2MotionIO& other)
    : QXFileIO(other),
      m_motion(other.m_motion),
      m_asfPath(other.m_asfPath),
      m_scannedPath(other.m_scannedPath),
      m_readFault(other.m_readFault),
      m_missingAsf(other.m_missingAsf),
      m_characterIO(other.m_characterIO),
      m_fileVersion(other.m_fileVersion)
{
}

int Acclaim2MotionIO::getContentKind() const
{
    // The answer follows m_asfPath, so it changes over an import: it includes the character after
    // a scan that found the skeleton file, and drops to motion alone once loadCharacterFile has
    // cleared the path.
    return m_asfPath.empty() ? kMotionContent : kCharacterContent | kMotionContent;
}

void Acclaim2MotionIO::saveToXML(AdvXMLParser::Element& parent) const
{
    saveOptions(parent.getOrAddElement(kElementKey));
}

void Acclaim2MotionIO::loadFromXML(AdvXMLParser::Element& element)
{
    loadFromElement(element);
}

bool Acclaim2MotionIO::isWholeTreeSelected() const
{
    // The skeleton format may still hold the state of an earlier scan, so its answer counts only
    // while the current motion file has a skeleton file waiting.
    return hasCharacterContent() && m_characterIO.canImportSpare();
}

void Acclaim2MotionIO::setOutsideMotionStore(MotionStore* store)
{
    setExternalMotionStore(store);
    // While this flag is set, loadMotionFile neither initialises the store from the target, nor
    // sets the character, nor transfers the result. The owner of the outside store has to do all
    // three, and must have a character set before the frames are read.
    m_usesOutsideStore = store != nullptr;
}

std::string Acclaim2MotionIO::readMotion(AMCData::Motion& motion, const std::string& path)
{
    // A malformed file still gives what was read before the fault; an
    // import of it says why it stopped.
    AMCLoader loader(motion);
    if (loader.loadAMC(path))
        return std::string();
    return (loader.faultLine() > 0 ? ", line " + std::to_string(loader.faultLine()) : std::string()) + ": " +
           loader.fault();
}

void Acclaim2MotionIO::readMotionFile(const std::string& path)
{
    // Cleared before the read and set after it: if the loader throws halfway, the partly filled
    // record is not taken for the contents of either the old or the new file.
    m_scannedPath.clear();
    m_readFault = readMotion(m_motion, path);
    m_scannedPath = path;
}

void Acclaim2MotionIO::copyDeclaredUnitsToImportOptions()
{
    IOOptions& options = getImportOptions();
    // A unit the file does not declare leaves its option as it was, so values from the skeleton
    // file or the user stay in force. Scale and unit name are copied together, as one without the
    // other would describe a different unit.
    if (m_motion.m_hasAngle) {
        options.angleScale = m_motion.m_angleScale;
        options.angleUnit = m_motion.m_angleUnit;
    }
    if (m_motion.m_hasLength) {
        options.lengthScale = m_motion.m_lengthScale;
        options.distanceUnit = m_motion.m_lengthUnit;
    }
    if (m_motion.m_hasMass) {
        options.massScale = m_motion.m_massScale;
        options.massUnit = m_motion.m_massUnit;
    }
}

int Acclaim2MotionIO::scanFile(const std::string& path)
{
    readMotionFile(path);
    // Both results of the previous scan are dropped first; otherwise a file that names no skeleton
    // would appear to come with the last one.
    m_asfPath.clear();
    m_missingAsf.clear();
    if (!m_motion.m_asfFile.empty()) {
        // Written on Windows the name may use '\' and a drive; relative
        // names are found beside the motion file.
        const std::string named = platform::os::mapWindowsPath(m_motion.m_asfFile).string();
        m_asfPath = makeAbsolutePath(getParentDirectory(path), named);
        if (fileExists(m_asfPath)) {
            m_characterIO.scanFile(m_asfPath);
            TransformNode& tree = getNodeTree();
            tree.reset();
            tree.setName(m_characterIO.getNodeTree().getName());
            mirrorNodeTree(m_characterIO.getNodeTree(), tree);
            // This replaces the whole set of import options with the skeleton's. The motion file's
            // own rate, range and units must therefore be written after it, as the code below
            // does.
            setImportOptions(m_characterIO.getImportOptions());
        } else {
            // The path moves to m_missingAsf so that checkFileContent can name it in its message,
            // and m_asfPath is emptied so that the content kind reports motion alone.
            m_missingAsf = m_asfPath;
            m_asfPath.clear();
        }
    }

    IOOptions& options = getImportOptions();
    if (m_motion.m_hasFramesPerSecond)
        options.frameRate = static_cast<float>(m_motion.m_framesPerSecond);
    if (m_motion.hasFullHeader()) {
        options.startFrame = m_motion.m_firstFrame;
        // The offset equals the first frame's number: a take numbered 101 to 150 gets startFrame
        // 101, endFrame 150 and frameOffset 101.
        options.frameOffset = m_motion.m_firstFrame;
        options.endFrame = m_motion.m_lastFrame;
        options.scale = 1.0f;
        const QXData::CharacterData* target = getImportRequest().target;
        QXData::StoredJoint* root = target ? target->getRoot() : nullptr;
        if (root) {
            // The scale starts from 1 and each matching entry overwrites it, so the last one wins:
            // factors 2 and then 0.5 for the root give 0.5. Without a target there is no root name
            // to compare with, and the scale stays 1.
            for (const AMCData::ScaleParam& param : m_motion.m_scaleParams)
                if (amcNamesRoot(param.m_names, root->getName()))
                    options.scale = param.m_factor;
        }
    }
    copyDeclaredUnitsToImportOptions();
    return kScanDone;
}

void Acclaim2MotionIO::loadCharacterFile(const std::string&)
{
    if (m_asfPath.empty())
        return;
    // The options make a round trip: what the user chose goes to the skeleton format before its
    // import, and what that import leaves is taken back below.
    m_characterIO.setImportOptions(getImportOptions());
    m_characterIO.borrowCharacters(*this);
    m_characterIO.setProgressClient(getProgressClient());
    MotionStore& store = getMotionStore();
    store.clear();
    m_characterIO.importCharacter(m_asfPath, m_characterIO.getImportRequest());
    // The store is laid out after the skeleton import, since the target's joints come from it.
    if (QXData::CharacterData* target = getImportRequest().target)
        store.initFromCharacter(*target);
    setImportOptions(m_characterIO.getImportOptions());
    // The skeleton is used up here. A following loadMotionFile of the same path can still use the
    // scanned frames, because m_scannedPath is left alone.
    m_asfPath.clear();
}

void Acclaim2MotionIO::loadMotionFile(const std::string& path)
{
    if (!m_motion.m_hasData || m_scannedPath != path) {
        readMotionFile(path);
        // The skeleton path came from a scan of another file, or of one without data, and must not
        // be paired with the frames just read.
        m_asfPath.clear();
    }
    if (!m_motion.m_hasData)
        throw QXException(std::string(AMCLoader::kLoadError) + "File " + path +
                          (m_readFault.empty() ? std::string(": it holds no frames.") : m_readFault) + "\n");
    // Applied again because the options may have been replaced since the scan, for instance by
    // loadCharacterFile; the units the motion file declares take precedence over them.
    copyDeclaredUnitsToImportOptions();

    QXData::CharacterData* target = getImportRequest().target;
    if (!m_usesOutsideStore) {
        if (!target)
            checkImportFile(path, false);
        if (!target)
            throw QXException("There is no character to read the AMC file " + path + " onto.");
        getMotionStore().initFromCharacter(*target);
        setCharacter(target);
    }
    QXData::CharacterData* character = getCharacter();
    if (!character)
        throw QXException("There is no character whose joints the AMC file " + path + " names.");

    const IOOptions& options = getImportOptions();
    if (getProgressClient()) {
        reportMessage(kOpeningText);
        const std::int64_t frames = m_motion.m_frameCount;
        // For 100 frames the plain range is 3 * 100 = 300. With retargeting at accuracy 2 it is 99
        // * 8 + 12 + (2 + 3) * 100 = 1304. The sums are done in 64 bits and clamped below, as a
        // long take could overflow an int.
        std::int64_t range = kProgressStepsPerFrame * frames;
        if (options.useRetargeting)
            range = (frames - 1) * kRetargetPerFrameWeight + kRetargetSetUpWeight +
                    (options.retargetAccuracy + kProgressStepsPerFrame) * frames;
        reportRange(0, static_cast<int>(std::clamp<std::int64_t>(range, 0, INT_MAX)));
        reportMessage(kImportText);
    }
    if (FrameBufferIterator* cursor = getImportRequest().cursor)
        cursor->setFrameRate(options.frameRate);
    if (target && (options.refFrame == ObjectNode::WorldFrame || options.refFrame == ObjectNode::CharacterFrame))
        applyPlacementOffsets(*target);

    MotionStore& store = getMotionStore();
    int k = 0;
    for (const auto& entry : m_motion.m_frames) {
        reportPosition(++k);
        // The store hands out the key the frame is written under. The file's own frame number
        // serves the error message alone, so gaps in the file's numbering do not carry over into
        // the store.
        const int key = store.appendFrame();
        if (key == MotionStore::kNoFrameAppended)
            throw QXException("There is no skeleton to read the frames of the AMC file " + path + " onto.");
        readFrameIntoStore(path, entry.first, entry.second, key, *character);
    }
    if (!m_usesOutsideStore)
        transferMotion();
}

void Acclaim2MotionIO::checkFileContent(const std::string& path, bool characterSelected)
{
    // What the scan read, else the file read aside: the check changes
    // nothing an import reads.
    AMCData::Motion read;
    // The path alone is not enough: an export clears m_scannedPath, and a scan that met no frames
    // leaves m_hasData false. In both cases the file is read again into the local record.
    const bool scanned = m_scannedPath == path && m_motion.m_hasData;
    const AMCData::Motion& motion = scanned ? m_motion : read;
    // For a file not scanned, this call is what fills the record that motion already refers to, so
    // nothing may look at motion before this line.
    const std::string readFault = scanned ? m_readFault : readMotion(read, path);
    if (!motion.m_hasData)
        throw QXException(std::string(AMCLoader::kLoadError) + "File " + path +
                          (readFault.empty() ? std::string(": it holds no frames.") : readFault) + "\n");
    // Only the bones the import reads onto joints count: those of the
    // skeleton file the scan found, else of the character lent.
    AMCMotionCheck::BoneFilter joints;
    const QXData::CharacterData* character = getImportRequest().motionCharacter();
    if (scanned && !m_asfPath.empty()) {
        // The lambda holds a reference to the skeleton inside m_characterIO, so it may be used
        // only while that skeleton is not rescanned, as in the findFault call below.
        const ASFData::Skeleton& skeleton = m_characterIO.getSkeleton();
        joints = [&skeleton](const std::string& bone) { return skeleton.findRoot(bone) || skeleton.findBone(bone); };
    } else if (character) {
        joints = [character](const std::string& bone) { return character->findRelationship(bone) != nullptr; };
    }
    const std::string fault = AMCMotionCheck::findFault(motion, joints);
    if (!fault.empty())
        throw QXException(std::string(AMCLoader::kLoadError) + "File " + path + ", " + fault + "\n");
    for (const AMCData::Motion::ReadNote& note : motion.m_readNotes)
        addImportWarning({path, note.line, note.text});
    warnOfNoFrameRate(path, motion);
    // Cut inside its last value, the value's start would still read as a
    // number.
    warnOfUnendedLastLine(path);
    if (scanned && !m_asfPath.empty())
        warnOfBoneMissingAtEnd(path, motion);
    // The skeleton file the scan found is imported with the motion.
    if (scanned && !m_asfPath.empty()) {
        m_characterIO.checkImportFile(m_asfPath, characterSelected);
        // The skeleton format gathers warnings in its own list; they are copied so that a caller
        // of this object sees them with those of the motion file.
        for (const ImportWarning& warning : m_characterIO.getImportWarnings())
            addImportWarning(warning);
    }
    // What follows concerns a motion without a character to take it. m_missingAsf describes the
    // last scanned file, hence the test of scanned beside it.
    if (characterSelected)
        return;
    if (scanned && !m_missingAsf.empty())
        throw QXException("There is no character to read the AMC file " + path + " onto: the skeleton file " +
                          m_missingAsf + " it names cannot be found. Put the skeleton file there, or select a "
                          "character to take the motion.");
    if (motion.m_asfFile.empty())
        throw QXException("There is no character to read the AMC file " + path + " onto: its header names no "
                          "skeleton file (it has no \":ASF\" line). Select a character to take the motion.");
}

void Acclaim2MotionIO::warnOfBoneMissingAtEnd(const std::string& path, const AMCData::Motion& motion)
{
    // Of a take of many frames the check refuses a last frame short of the
    // bones the others list; one of a single frame has only the skeleton
    // to go by.
    if (motion.m_frames.empty())
        return;
    const AMCData::FrameData& last = motion.m_frames.rbegin()->second;
    const ASFData::Skeleton& skeleton = m_characterIO.getSkeleton();
    for (const std::unique_ptr<ASFData::Bone>& bone : skeleton.getBones()) {
        // Bones without degrees of freedom have no values to list, so their absence says nothing.
        // The first moving bone found missing ends the search, giving one warning per file however
        // many are lacking.
        if (!bone->hasDegreesOfFreedom() || last.m_bones.find(bone->m_name))
            continue;
        std::string text;
        std::string problem;
        platform::os::readRegularFile(path, text, problem);
        // Counts lines to point at the file's end: "a\nb\n" has two line ends and gives 2, "a\nb"
        // has one plus an unended line and also gives 2. Empty text gives 0, which is raised to 1
        // below.
        const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) +
                          (text.empty() || text.back() == '\n' ? 0 : 1);
        addImportWarning({path, std::max(lines, 1),
                          "the file ends in frame " + std::to_string(last.m_number) + ", which lists no values of the "
                          "bone " + bone->m_name + " that the skeleton moves; the file may be cut short"});
        return;
    }
}

void Acclaim2MotionIO::warnOfNoFrameRate(const std::string& path, const AMCData::Motion& motion)
{
    // A 1.1 header never holds a rate, and a 2.0 one need not: such takes
    // are read at the import's. Ours gives it with the unit block.
    if (!motion.hasFullHeader() || !motion.m_hasUnitsBlock || motion.m_hasFramesPerSecond)
        return;
    std::ostringstream rate;
    // A stream prints the rate briefly, 30 as "30" and 29.97 as "29.97", where std::to_string
    // would pad it to six decimals.
    rate << getImportOptions().frameRate;
    addImportWarning({path, std::max(motion.m_firstFrameLine, 1),
                      kNoFrameRateWarning + rate.str() + " frames a second"});
}

void Acclaim2MotionIO::applyPlacementOffsets(QXData::CharacterData& character)
{
    QXData::StoredJoint* root = character.getRoot();
    if (!root)
        return;
    // A reference into the character's own buffer, so the assignments below change the character
    // directly. They replace rather than add, and of several entries naming the root the last one
    // holds.
    QX::Matrix4& placement = character.getTMForBufferRef(getImportRequest().cursor);
    for (const AMCData::OffsetParam& param : m_motion.m_translateOffsets) {
        if (!amcNamesRoot(param.m_names, root->getName()))
            continue;
        // Row 3 of the matrix holds the translation, the same place addPlacementOffsets reads it
        // from on export.
        for (int axis = 0; axis < 3; ++axis)
            placement(3, axis) = param.m_values[axis];
    }
    for (const AMCData::OffsetParam& param : m_motion.m_rotateOffsets) {
        if (!amcNamesRoot(param.m_names, root->getName()))
            continue;
        QX::Matrix3 rotation;
        rotation.fromEulersString(param.m_order, param.m_values);
        placement.setRotation(rotation);
    }
    // The matrix was written in place, so the character and what hangs from it have to be marked
    // as changed by hand.
    character.setDirtyRecursive();
}

void Acclaim2MotionIO::readFrameIntoStore(const std::string& path, int frameNumber, const AMCData::FrameData& frame,
                                          int key, QXData::CharacterData& character)
{
    const bool byChannel = m_motion.m_specification == AMCData::Motion::kFullySpecifiedByChannel;
    for (const auto& [name, values] : frame.m_bones) {
        QXData::StoredJoint* joint = character.findRelationship(name);
        // A bone the character lacks is skipped, which lets a file be read onto a character with
        // fewer joints.
        if (!joint)
            continue;
        std::vector<ChannelValue> channels;
        // Channels start from the joint's stored values. When values are given by channel name, a
        // degree the file does not mention keeps its stored value instead of becoming zero.
        for (const QXData::StoredJoint::DofRecord& record : joint->getDofRecords())
            channels.push_back({record.degree, record.value});
        // This test also guards the loop by position below, which indexes values up to
        // channels.size(). A joint with three degrees and a line of two values throws; a line of
        // four passes, and by position the fourth is ignored.
        if (values.size() < channels.size())
            throw IOException(std::string(kShortBoneError) + " of " + path + ": in frame " +
                              std::to_string(frameNumber) + " the bone " + name + " gives " +
                              std::to_string(values.size()) + " of the " + std::to_string(channels.size()) +
                              " values its joint needs.");
        if (byChannel) {
            // Values are matched by degree, so their order in the file does not matter. A negative
            // degree matches nothing, and if a channel is repeated its last value stays.
            for (const AMCData::DofPair& pair : values) {
                const int degree = AMCMotionCheck::degreeOfChannel(pair.m_channel);
                for (ChannelValue& channel : channels)
                    if (degree >= 0 && channel.type == degree)
                        channel.value = static_cast<float>(AdvXMLParser::parseDouble(pair.m_value));
            }
        } else {
            for (std::size_t n = 0; n < channels.size(); ++n)
                channels[n].value = static_cast<float>(AdvXMLParser::parseDouble(values[n].m_value));
        }
        // Export passes the same flags to storeBoneValues, none for the root and the offset pose
        // flag for other joints. The two sides must agree, or a file written here would be read
        // back as a different pose.
        const int flags = joint->isRootJoint() ? 0 : ChannelValue::kOffsetPoseFlag;
        setNodeTMFromChannels(channels, *joint, flags, key, nullptr);
    }
}

// --- Export -------------------------------------------------------------------

void Acclaim2MotionIO::exportFile(const std::string& path)
{
    QXData::CharacterData* character = getCharacter();
    QXData::StoredJoint* root = character ? character->getRoot() : nullptr;
    FrameBufferIterator* cursor = getExportRequest().cursor;
    // A root alone has motion of its own to write.
    requireRecordedMotion(path, kKey, kExportNeeds);
    if (!root || !cursor)
        throw QXException("The AMC file " + path + kNotWrittenText + kNoCharacterToWrite);
    clampExportRange();
    IOOptions& exportOptions = getExportOptions();
    const std::string& mergeFile = exportOptions.exportMergeFile;
    if (exportOptions.exportMerging && !mergeFile.empty() && fileExists(mergeFile)) {
        // Scanning loads the template into m_motion, so its header, its other bones and its frames
        // outside the export are kept and written out again. mergeFile refers into the export
        // options, which the next statement replaces, so it must not be used after that.
        scanFile(mergeFile);
        setExportOptions(getImportOptions());
        // The template's range and rate are the export's; its range may lie
        // beyond the recorded frames.
        setExportRequest(makeExportRequest(getExportRequest().character, getExportRequest().cursor));
        clampExportRange();
    } else {
        startExportRecord(path, *character);
    }
    // The record no longer holds a file as read.
    m_scannedPath.clear();

    const IOOptions& options = getExportOptions();
    // A scale of 1 can be left out, since scanFile starts from 1 when no entry names the root.
    if (options.scale != 1.0f)
        m_motion.m_scaleParams.push_back({options.scale, {root->getName()}});
    if (options.refFrame == ObjectNode::CharacterFrame)
        addPlacementOffsets(*character, root->getName());

    const ExportRequest& request = getExportRequest();
    reportMessage(kExportText);
    reportRange(request.firstFrame, request.lastFrame);
    // Cursor frames count one higher than the request's. A request of 5 to 9 moves the cursor from
    // 6 to 10 and writes five frames, numbered 1 to 5 in the file.
    cursor->goToFrame(request.firstFrame + 1);
    int k = 1;
    // The test comes last, so at least one frame is written; the loop also ends early when the
    // cursor cannot step further.
    do {
        writeFrame(k, *root);
        reportPosition(k);
        ++k;
        if (!cursor->goOneStepForwardUnbounded())
            break;
    } while (cursor->getFrameNumber() <= request.lastFrame + 1);

    // The record was filled here rather than by a loader, so it is marked as holding data before
    // it is saved.
    m_motion.m_hasData = true;
    AMCSaver saver;
    saver.setData(&m_motion);
    saver.saveAMC(path);
}

void Acclaim2MotionIO::startExportRecord(const std::string& path, QXData::CharacterData& character)
{
    m_motion.reset();
    const std::string& asfPath = character.getAsfPath();
    // The name is read back from the motion file's folder: a skeleton path
    // taken from the working folder is made whole first, as the folder of
    // the motion file is, so that a relative export names it from there too.
    if (!asfPath.empty() && fileExists(asfPath))
        m_motion.m_asfFile = getRelativePath(getParentDirectory(path), toFullPath(asfPath));
    // For any other version the record keeps the version and specification that reset left in it.
    // The specification set here later decides how storeBoneValues arranges a bone's values.
    if (m_fileVersion == kVersion20) {
        m_motion.m_version = AMCData::Motion::kFullHeaderVersion;
        m_motion.m_specification = AMCData::Motion::kFullySpecifiedByChannel;
    }
    m_motion.m_documentation = kDocumentationIndent + getCreatorText() + "\n";
    const IOOptions& options = getExportOptions();
    m_motion.m_framesPerSecond = static_cast<int>(getExportRequest().frameRate);
    m_motion.m_massScale = options.massScale;
    m_motion.m_angleScale = options.angleScale;
    m_motion.m_lengthScale = options.lengthScale;
    m_motion.m_angleUnit = options.angleUnit;
    m_motion.m_lengthUnit = options.distanceUnit;
    m_motion.m_massUnit = options.massUnit;
    // The scan copies rate and units only where these flags are set, so the values above count as
    // declared only together with them.
    m_motion.m_hasFramesPerSecond = true;
    m_motion.m_hasLength = true;
    m_motion.m_hasAngle = true;
    m_motion.m_hasMass = true;
}

void Acclaim2MotionIO::addPlacementOffsets(QXData::CharacterData& character, const std::string& rootName)
{
    const QX::Matrix4& placement = character.getTMForBuffer(getExportRequest().cursor);
    // Rounding noise in an unmoved character would otherwise put offsets into the header. Past
    // this test translation and rotation are judged separately, so a character that was only moved
    // gets no rotation entry.
    if (amcNearIdentity(placement, kPlacementTolerance))
        return;
    const QX::Vector3 translation(placement(3, 0), placement(3, 1), placement(3, 2));
    if (translation[0] != 0.0f || translation[1] != 0.0f || translation[2] != 0.0f)
        m_motion.m_translateOffsets.push_back({translation, std::string(), {rootName}});
    const QX::Matrix3 rotation = placement.getRotation();
    if (!(rotation == QX::Matrix3()))
        m_motion.m_rotateOffsets.push_back(
            {rotation.toEulers(kWrittenEulerCode), kWrittenRotationOrder, {rootName}});
}

void Acclaim2MotionIO::writeFrame(int number, QXData::StoredJoint& root)
{
    AMCData::FrameData& frame = m_motion.findOrAddFrame(number);
    // Files without the full header use one fixed name for the root, whatever the joint is called
    // in the character.
    const std::string rootName = m_motion.hasFullHeader() ? root.getName() : std::string(kOldRootBoneName);
    storeBoneValues(frame, rootName, root, 0);
    for (int i = 0; i < root.getNumChildJoints(); ++i)
        if (QXData::StoredJoint* child = root.getChildJoint(i))
            writeJointSubtree(*child, frame);
}

void Acclaim2MotionIO::writeJointSubtree(QXData::StoredJoint& joint, AMCData::FrameData& frame)
{
    // An end joint writes no values of its own, but its children are still visited, so nothing
    // below it is lost.
    if (!amcIsEndJoint(joint))
        storeBoneValues(frame, joint.getName(), joint, ChannelValue::kOffsetPoseFlag);
    for (int i = 0; i < joint.getNumChildJoints(); ++i)
        if (QXData::StoredJoint* child = joint.getChildJoint(i))
            writeJointSubtree(*child, frame);
}

void Acclaim2MotionIO::storeBoneValues(AMCData::FrameData& frame, const std::string& name, QXData::StoredJoint& joint,
                                       int flags)
{
    std::vector<ChannelValue> channels;
    // The zeros are placeholders: the records say which degrees to ask for and in which order, and
    // getChannelsFromNodeTM fills in the values at the cursor's current frame.
    for (const QXData::StoredJoint::DofRecord& record : joint.getDofRecords())
        channels.push_back({record.degree, 0.0f});
    getChannelsFromNodeTM(joint, channels, flags);

    AMCData::DofPairList& values = frame.findOrAddBone(name);
    // Fully specified values are read back by position, so pairs left from a template would shift
    // them. By channel they stay: pairs are updated where they stand, and those of degrees the
    // joint lacks are kept.
    if (m_motion.m_specification == AMCData::Motion::kFullySpecified)
        values.clear();
    for (const ChannelValue& channel : channels) {
        // The type is used as an index into kChannelNames, so a degree without a name there is
        // skipped.
        if (channel.type < 0 || channel.type >= static_cast<int>(std::size(AMCMotionCheck::kChannelNames)))
            continue;
        const std::string channelName = AMCMotionCheck::kChannelNames[static_cast<std::size_t>(channel.type)];
        auto pair = std::find_if(values.begin(), values.end(), [&channelName](const AMCData::DofPair& p) {
            // Compares degrees rather than text, so a template's pair is found even if it spells
            // the channel differently, as long as both spellings map to the same degree.
            return AMCMotionCheck::degreeOfChannel(p.m_channel) == AMCMotionCheck::degreeOfChannel(channelName);
        });
        if (pair == values.end()) {
            values.push_back({false, channelName, kNewPairValue});
            // push_back can invalidate iterators, so the position is taken anew from the end.
            pair = values.end() - 1;
        }
        pair->m_value = floatToString(channel.value);
    }
}
