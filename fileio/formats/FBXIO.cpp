/*
 * Moves skeletons and motion between FBX scenes and the program's characters. createManager opens
 * a session, m_scene holds its scene and destroyManager closes it, mostly through an
 * FbxSessionScope; scenes already read can pass between operations through m_keptScene. On import,
 * loadCharacterFile builds the joints and fills m_rootJoints, which loadMotionFile walks to sample
 * curves into the frame buffer, so the skeleton comes first. On export, exportFile creates nodes
 * or takes them from a merge template, steps through the recorded frames to write keys, then
 * saves. The recursive methods share the current moment through members such as m_sampleTime,
 * m_exportFrameIndex and m_blend.
 */
#include "fileio/formats/FBXIO.h"

#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/util/FileUtils.h"
#include "base/core/util/PathUtils.h"
#include "base/core/xml/Element.h"
#include "base/math/Matrix3.h"
#include "base/math/Quat.h"
#include "fileio/IOVocabulary.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "platform/fbx/FbxMesh.h"
#include "platform/fbx/FbxNurbsSurface.h"
#include "platform/fbx/FbxSkeleton.h"
#include "platform/os/ReadOnlyAttribute.h"
#include "runtime/CharacterCounter.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>

using platform::fbx::FbxAxis;
using platform::fbx::FbxChannel;
using platform::fbx::FbxCurve;
using platform::fbx::FbxCurveKey;
using platform::fbx::FbxError;
using platform::fbx::FbxErrorCode;
using platform::fbx::FbxInterpolation;
using platform::fbx::FbxNode;
using platform::fbx::FbxScene;
using platform::fbx::FbxSearch;
using platform::fbx::FbxTakeNode;
using platform::fbx::FbxTime;
using platform::fbx::FbxTimeMode;
using platform::fbx::FbxVector4;
using platform::fbx::FbxVectorProperty;

namespace {

// Conversions between Euler angles and matrices here all pass this one order. Angles written with
// one order and read back with another would describe a different rotation.
constexpr int kFbxEulerOrder = 0;
constexpr FbxAxis kFbxAxes[] = {FbxAxis::X, FbxAxis::Y, FbxAxis::Z};
constexpr FbxChannel kFbxChannels[] = {FbxChannel::Translation, FbxChannel::Rotation};

// Frame rates that have a time mode of their own, by the rate rounded.
struct FbxRateMode {
    int rate;
    FbxTimeMode mode;
};
// A rate of 30 has no entry because timeModeForRate falls back to Frames30 for whatever the table
// lacks.
constexpr FbxRateMode kFbxRateModes[] = {
    {24, FbxTimeMode::Cinema},   {25, FbxTimeMode::Pal},        {48, FbxTimeMode::Frames48},
    {50, FbxTimeMode::Frames50}, {60, FbxTimeMode::Frames60},   {100, FbxTimeMode::Frames100},
    {120, FbxTimeMode::Frames120},
};

// The six faces of a box as corners of its first eight outline points.
constexpr int kFbxBoxFaces[6][4] = {{0, 1, 2, 3}, {1, 5, 6, 2}, {5, 4, 7, 6},
                                    {4, 0, 3, 7}, {3, 2, 6, 7}, {1, 0, 4, 5}};

// Narrows double to float and drops the w component.
QX::Vector3 fbxToVector3(const FbxVector4& v)
{
    return QX::Vector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// Sets w to 1, so the result is a point in homogeneous coordinates; control points and node
// properties are both built this way.
FbxVector4 fbxFromVector3(const QX::Vector3& v)
{
    return FbxVector4{v[0], v[1], v[2], 1.0};
}

// Translation sits in the fourth row of the matrix, not in the fourth column; fbxSetTranslation
// writes the same cells.
QX::Vector3 fbxTranslationOf(const QX::Matrix4& m)
{
    return QX::Vector3(m(3, 0), m(3, 1), m(3, 2));
}

// Touches the fourth row alone, so a rotation already in the matrix stays. That lets callers set
// rotation and translation in either order.
void fbxSetTranslation(QX::Matrix4& m, const QX::Vector3& t)
{
    for (int axis = 0; axis < 3; ++axis)
        m(3, axis) = t[axis];
    m(3, 3) = 1.0f;
}

QX::Matrix3 fbxEulerMatrix(const QX::Vector3& angles)
{
    QX::Matrix3 m;
    m.fromEulers(kFbxEulerOrder, angles);
    return m;
}

// Matrix3::multiply writes into its first argument. Returning the result by value lets products be
// nested, where the order of the operands matters.
QX::Matrix3 fbxProduct(const QX::Matrix3& a, const QX::Matrix3& b)
{
    QX::Matrix3 out;
    a.multiply(out, b);
    return out;
}

// Takes its argument by value, so the caller's matrix is not changed. For a pure rotation the
// transpose is the inverse, which is how writeNodeKeys uses it.
QX::Matrix3 fbxTransposed(QX::Matrix3 m)
{
    m.transpose();
    return m;
}

// The turn between the two up-axis conventions. Import removes it with multiplyInverse and export
// applies it with preRotate, in both cases on root joints alone.
QX::Matrix4 fbxUpAxisTurn()
{
    QX::Matrix4 turn;
    turn.setRotationAboutX(QXFileIO::kUpAxisTurn);
    return turn;
}

// Gives null when the joint is null or of another type, so callers test the result before use.
QXData::RelationshipData* fbxRelationship(QXData::StoredJoint* joint)
{
    return dynamic_cast<QXData::RelationshipData*>(joint);
}

// Closes the session of one operation on every way out, and forgets the
// password where the operation is one that must.
class FbxSessionScope {
public:
    explicit FbxSessionScope(std::function<void()> close) : m_close(std::move(close)) {}
    // Runs during exception unwinding too. A destructor is noexcept by default, so a close
    // function that throws would end the program.
    ~FbxSessionScope() { m_close(); }
    FbxSessionScope(const FbxSessionScope&) = delete;
    FbxSessionScope& operator=(const FbxSessionScope&) = delete;

private:
    std::function<void()> m_close;
};

// Gives a joint its own name back after it was written under another.
class FbxJointNameRestore {
public:
    FbxJointNameRestore(QXData::StoredJoint& joint, const std::string& temporaryName)
        : m_joint(joint), m_name(joint.getName())
    {
        // The joint's own name was copied in the initialiser list, before this line overwrites it.
        m_joint.setName(temporaryName);
    }
    ~FbxJointNameRestore() { m_joint.setName(m_name); }
    FbxJointNameRestore(const FbxJointNameRestore&) = delete;
    FbxJointNameRestore& operator=(const FbxJointNameRestore&) = delete;

private:
    // Held by reference: the joint has to outlive this object, whose destructor writes to it.
    QXData::StoredJoint& m_joint;
    std::string m_name;
};

} // namespace

// Sets the import options first and copies them as the base of the export options, so the units,
// up axis and scales start out equal in both directions. The export-only settings are added to the
// copy afterwards.
FBXIO::FBXIO()
{
    IOOptions& options = getImportOptions();
    options.distanceUnit = IOOptions::kDistanceCentimetres;
    options.angleUnit = IOOptions::kAngleDegrees;
    options.isYUp = true;
    options.scale = 1.0f;
    options.massScale = 1.0f;
    IOOptions exportOptions = options;
    exportOptions.frameRate = kDefaultExportFrameRate;
    exportOptions.useAscii = false;
    exportOptions.exportUnboundedAngles = true;
    setExportOptions(exportOptions);
}

// Copies the base class part alone. The members declared by FBXIO itself start from their
// defaults, so a copy does not share an open scene or a duty to restore a file attribute.
FBXIO::FBXIO(const FBXIO& other) : QXFileIO(other) {}

// Closing the session here also gives back a read-only attribute that is still switched on when
// the object goes away.
FBXIO::~FBXIO()
{
    destroyManager();
}

void FBXIO::saveToXML(AdvXMLParser::Element& parent) const
{
    saveOptions(parent.addElement(kKey));
}

void FBXIO::loadFromXML(AdvXMLParser::Element& element)
{
    loadFromElement(element);
}

// Appends the export rates to the list and returns the index to preselect, counted in the whole
// list. With two rates already present, a match on the third appended rate returns 4. The first
// argument is ignored.
int FBXIO::getFrameRates(int, std::vector<float>& rates)
{
    const int first = static_cast<int>(rates.size());
    const float wanted = getExportOptions().frameRate;
    int chosen = -1;
    for (float rate : kExportFrameRates) {
        // The first rate not above the wanted one is chosen; the test on chosen keeps later,
        // equally fitting rates from replacing it.
        if (chosen < 0 && rate <= wanted)
            chosen = static_cast<int>(rates.size());
        rates.push_back(rate);
    }
    // If every offered rate is above the wanted one, the last one appended is preselected.
    return chosen >= 0 ? chosen : first + static_cast<int>(std::size(kExportFrameRates)) - 1;
}

// Maps a rate to the time mode stored in the file. The NTSC rate is compared exactly and first,
// because rounding would lose its fraction. Others are rounded: 59.94 becomes 60 and gives
// Frames60, while 15 matches no entry and gives Frames30.
FbxTimeMode FBXIO::timeModeForRate(float rate)
{
    if (rate == kNtscRate)
        return FbxTimeMode::Ntsc;
    const int rounded = static_cast<int>(std::floor(rate + 0.5f));
    for (const FbxRateMode& entry : kFbxRateModes)
        if (entry.rate == rounded)
            return entry.mode;
    return FbxTimeMode::Frames30;
}

// Compares the take with the rate the file will really play at, not with the rate asked for. A
// request of 15 selects Frames30, so a take recorded at 30 is written frame by frame. The
// tolerance is relative to the file's rate.
bool FBXIO::resamplesTake(float takeRate, float exportRate)
{
    const double fileRate = platform::fbx::fbxFrameRate(timeModeForRate(exportRate));
    return std::abs(fileRate - static_cast<double>(takeRate)) > kSameRateTolerance * fileRate;
}

// ---------------------------------------------------------------- sessions

bool FBXIO::createManager(const std::string& fileName)
{
    // Ends a previous session first. The two members that remember which file to make writable
    // again are about to be overwritten, and that file would otherwise stay read-only.
    destroyManager();
    m_protectedPath = fileName;
    if (!fileName.empty()) {
        // Only an attribute this object switched on is switched off again.
        std::string problem;
        // An empty optional means the attribute could not be determined; the file is then left as
        // it is.
        const std::optional<bool> readOnly = platform::os::isReadOnly(fileName, problem);
        // True only if the file was known to be writable and the attribute was then set, which is
        // what destroyManager needs to know before switching it off.
        m_madeReadOnly = readOnly && !*readOnly && platform::os::setReadOnly(fileName, true, problem);
    }
    try {
        m_scene = std::make_unique<FbxScene>();
    } catch (const std::bad_alloc&) {
        // Gives the attribute back before the error leaves, since the caller may not have set up
        // its session guard yet.
        destroyManager();
        throw FBXIOException(kManagerError);
    }
    return m_scene != nullptr;
}

// Ends a session and may be called again without effect: the flag is cleared, the path emptied and
// the scene pointer null after the first call. Several methods rely on this, closing explicitly
// and then once more through their guard.
void FBXIO::destroyManager()
{
    if (m_madeReadOnly) {
        std::string problem;
        platform::os::setReadOnly(m_protectedPath, false, problem);
        m_madeReadOnly = false;
    }
    m_protectedPath.clear();
    m_scene.reset();
}

// Reads a file without touching m_scene, so callers decide where the scene goes. Failure is always
// an exception: an unreadable file passes its message on as it is, a protected one gets a fixed
// text, and other errors get a prefix.
std::unique_ptr<FbxScene> FBXIO::loadScene(const std::string& fileName) const
{
    FbxError error;
    std::unique_ptr<FbxScene> loaded = FbxScene::load(fileName, getPassword(), error);
    if (loaded)
        return loaded;
    if (error.code == FbxErrorCode::CannotRead)
        throw FBXIOException(error.message);
    if (error.code == FbxErrorCode::PasswordProtected)
        throw FBXIOException(kProtectedError);
    throw FBXIOException(kLoadErrorPrefix + error.message);
}

// Reads the merge template for an export, replacing the empty scene made by createManager. It does
// not go through m_keptScene, and a failed read closes the session before the exception goes on.
bool FBXIO::importScene(const std::string& fileName)
{
    try {
        m_scene = loadScene(fileName);
    } catch (const FBXIOException&) {
        destroyManager();
        throw;
    }
    return true;
}

// Fills m_scene for an import by way of m_keptScene, with loadScene as the reader it can call.
// Needs an open session, which is closed again if reading throws.
void FBXIO::takeReadScene(const std::string& fileName)
{
    try {
        m_scene = m_keptScene.take(fileName, [&] { return loadScene(fileName); });
    } catch (const FBXIOException&) {
        destroyManager();
        throw;
    }
    // An import need not follow a scan of this file: the version whose
    // nodes carry pre- and post-rotation is the one being read.
    m_fileMajorVersion = m_scene->fileVersion().major;
}

// Gives the scene away: m_scene must not be used after this call, so everything needed from it has
// to be read beforehand.
void FBXIO::keepReadScene(const std::string& fileName)
{
    m_keptScene.keep(fileName, std::move(m_scene));
}

// Reads the file into a local scene, outside any session, so m_scene and the read-only attribute
// are not involved. A file that cannot be loaded throws from loadScene.
void FBXIO::checkFileContent(const std::string& fileName, bool)
{
    std::unique_ptr<FbxScene> scene = m_keptScene.take(fileName, [&] { return loadScene(fileName); });
    // Decides how a warning is located: by byte offset in a binary file, by line in a text file.
    const bool binary = scene->form() == platform::fbx::FbxForm::Binary;
    for (const platform::fbx::FbxReadWarning& warning : scene->readWarnings())
        addImportWarning(binary ? ImportWarning::atByte(fileName, warning.byte, warning.text)
                                : ImportWarning(fileName, warning.line, warning.text));
    // A text file cut after a whole record still reads, short of the rest;
    // the binary form ends as it will.
    if (scene->form() == platform::fbx::FbxForm::Ascii)
        warnOfUnendedLastLine(fileName);
    // Has to come last, because the scene is moved away here.
    m_keptScene.keep(fileName, std::move(scene));
}

// Saves m_scene and leaves it open on success; on failure it closes the session and throws. It
// does not return false.
bool FBXIO::exportScene(const std::string& fileName)
{
    platform::fbx::FbxSaveOptions options;
    options.form = getExportOptions().useAscii ? platform::fbx::FbxForm::Ascii : platform::fbx::FbxForm::Binary;
    // Only the 5.0 setting selects the older layout; any other version is written in the newer
    // one.
    options.layout = m_fileVersion == kFileVersion50 ? platform::fbx::FbxLayout::Fbx5 : platform::fbx::FbxLayout::Fbx6;
    options.password = getPassword();
    // The stored password is dropped as soon as the options hold their own copy. That copy is
    // overwritten after the save, before the result is examined, so a failed save goes through it
    // as well.
    clearPassword();
    FbxError error;
    const bool saved = m_scene->save(fileName, options, error);
    std::fill(options.password.begin(), options.password.end(), '\0');
    if (!saved) {
        // A file that cannot be written is an error the user must see: the
        // export has no other way to report it.
        destroyManager();
        if (error.code == FbxErrorCode::CannotWrite)
            throw FBXIOException(error.message, error.message);
        throw FBXIOException(error.code == FbxErrorCode::PasswordProtected ? std::string(kProtectedError)
                                                                            : error.message);
    }
    return true;
}

// If saving throws, the second call is not reached, but exportScene has then closed the session
// already.
void FBXIO::writeFile(const std::string& fileName)
{
    exportScene(fileName);
    destroyManager();
}

// Makes the chosen take current, so that currentTake() on the nodes yields the right curves; it
// has to run before any sampling.
void FBXIO::selectImportTake()
{
    const IOOptions& options = getImportOptions();
    const std::vector<std::string>& takes = m_scene->takeNames();
    // The option counts from 1. With three takes, 2 picks takes[1], while 0 or 7 is out of range
    // and leaves the file's own current take in place.
    if (options.takeIndex >= 1 && options.takeIndex <= static_cast<int>(takes.size()))
        m_scene->setCurrentTake(takes[static_cast<std::size_t>(options.takeIndex - 1)]);
    else if (m_scene->currentTakeName().empty() && !takes.empty())
        // No take chosen and none current in the file: the rest pose alone
        // would be read, so the first take stands in.
        m_scene->setCurrentTake(takes.front());
}

// Asks the disk again on each call, and the export calls it at several stages. Those stages have
// to agree, so the template file must stay in place until the export ends.
bool FBXIO::usesTemplate() const
{
    const IOOptions& options = getExportOptions();
    return options.exportMerging && !options.exportMergeFile.empty() && fileExists(options.exportMergeFile);
}

// -------------------------------------------------------------------- scan

void FBXIO::resetNodeTree()
{
    TransformNode& tree = getNodeTree();
    // Looks at the list anew in each round, since removeChild changes it while the loop runs.
    while (!tree.getChildren().empty())
        tree.removeChild(tree.getChildren().back());
    tree.setName(std::string());
}

// Mirrors the names and the parent-child structure of the scene into the tree shown for choosing a
// root. Nothing else is copied, so the tree remains usable once the scene is closed.
void FBXIO::buildNodeTree(ObjectNode& treeNode, const FbxNode& node)
{
    treeNode.setName(node.name());
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        auto child = std::make_unique<TransformNode>();
        // The reference is taken before the pointer is moved into the tree, because the recursion
        // still needs the child.
        ObjectNode& added = *child;
        treeNode.addChild(std::move(child));
        buildNodeTree(added, *node.child(i));
    }
}

// Collects what the import options have to offer: takes, node names and whether a password is
// needed. The tree is emptied before the read, so a failed scan does not leave names from the
// previous file.
int FBXIO::scanFile(const std::string& fileName)
{
    resetNodeTree();
    createManager(fileName);
    FbxSessionScope session([this] { destroyManager(); });
    IOOptions& options = getImportOptions();
    FbxError error;
    // Calls FbxScene::load directly instead of loadScene, so a failure shows as a null scene with
    // an error code and not as an exception.
    m_scene = m_keptScene.take(fileName, [&] { return FbxScene::load(fileName, getPassword(), error); });
    if (!m_scene) {
        if (error.code == FbxErrorCode::PasswordProtected) {
            options.passwordProtected = true;
            return kScanProtected;
        }
        // The import that follows reports the problem.
        return kScanDone;
    }
    options.passwordProtected = false;
    m_fileMajorVersion = m_scene->fileVersion().major;
    options.takeNames = m_scene->takeNames();
    resetNodeTree();
    buildNodeTree(getNodeTree(), m_scene->root());
    // Remembered apart from the scene, which is given away on the next line; readsFromRootNode
    // compares against it later.
    m_sceneRootName = m_scene->root().name();
    keepReadScene(fileName);
    return kScanDone;
}

// ------------------------------------------------------------------ import

bool FBXIO::readsFromRootNode() const
{
    // The empty check keeps an empty root option from matching before any scan has stored a name.
    return !m_sceneRootName.empty() && getImportOptions().rootNodeName == m_sceneRootName;
}

// Finds a node by name in the open scene and gives null when no scene is open or nothing fits.
// Descendants are searched first, so one that shares the root's name wins over the fallback.
FbxNode* FBXIO::findNode(const std::string& name) const
{
    if (!m_scene)
        return nullptr;
    if (FbxNode* found = m_scene->root().findChild(name, FbxSearch::Subtree))
        return found;
    // The import dialog offers the scene's root, and selects it first: the
    // whole scene stands for its skeleton.
    return name == m_scene->root().name() ? findSkeletonRoot() : nullptr;
}

FbxNode* FBXIO::findChildNode(const FbxNode& node, const std::string& name) const
{
    return node.findChild(name, FbxSearch::Subtree);
}

void FBXIO::setCurveInterpolation(FbxTakeNode& take, FbxInterpolation translation, FbxInterpolation rotation)
{
    for (FbxAxis axis : kFbxAxes) {
        take.curve(FbxChannel::Translation, axis).setInterpolation(translation);
        take.curve(FbxChannel::Rotation, axis).setInterpolation(rotation);
    }
}

// Changes just the newest key of the six curves. A key is handled as a copy, so it has to be
// written back with setKey to take effect.
void FBXIO::setLastKeyInterpolation(FbxTakeNode& take, FbxInterpolation interpolation)
{
    for (FbxChannel channel : {FbxChannel::Translation, FbxChannel::Rotation})
        for (FbxAxis axis : kFbxAxes) {
            FbxCurve& curve = take.curve(channel, axis);
            // An empty curve has no last key, and subtracting 1 from a count of 0 would wrap round
            // to a huge index.
            if (curve.keyCount() == 0)
                continue;
            const std::size_t last = curve.keyCount() - 1;
            FbxCurveKey key = *curve.key(last);
            key.interpolation = interpolation;
            curve.setKey(last, key);
        }
}

// Reads the three translation curves and returns the file's own units; callers convert with
// importLength. Hints carry the search position from one frame to the next; without them a local
// set is used and the search begins afresh.
QX::Vector3 FBXIO::sampleTranslation(const FbxTakeNode& take, FbxTime time, SampleHints* hints) const
{
    SampleHints fromStart;
    SampleHints& found = hints ? *hints : fromStart;
    QX::Vector3 t;
    for (int axis = 0; axis < 3; ++axis)
        t[axis] = static_cast<float>(take.curve(FbxChannel::Translation, kFbxAxes[axis])
                                         .evaluate(time, FbxInterpolation::Cubic, found.translation[axis]));
    return t;
}

// Returns angles already converted from the import's angle unit, ready for fbxEulerMatrix or for
// storing in a joint.
QX::Vector3 FBXIO::nodeRotationProperty(const FbxNode& node, bool post) const
{
    const FbxVectorProperty which = post ? FbxVectorProperty::PostRotation : FbxVectorProperty::PreRotation;
    return getImportOptions().fromAngleUnit(fbxToVector3(node.property(which)));
}

// Builds both matrices together so that nodeJoints can keep them for a whole motion import instead
// of recomputing them for each frame.
FBXIO::NodeRotations FBXIO::nodeRotations(const FbxNode& node) const
{
    return {fbxEulerMatrix(nodeRotationProperty(node, true)), fbxEulerMatrix(nodeRotationProperty(node, false))};
}

// Returns the node's rotation at a time as angles in the program's unit. It reads the angles at
// the neighbouring keys, interpolates between those two sets, and for newer files multiplies in
// the post- and pre-rotation. m_fileMajorVersion must already be set for the file being read.
QX::Vector3 FBXIO::sampleRotation(const FbxNode& node, const FbxTakeNode& take, FbxTime time,
                                  const NodeRotations* rotations, SampleHints* hints)
{
    // The curves are read as the reader wants them, translation cubic and
    // rotation constant, without changing their keys: turning every key
    // for every sample made an import's time grow with the square of its
    // frames.
    const platform::fbx::FbxCurveNode& rotation = take.channel(FbxChannel::Rotation);
    const IOOptions& options = getImportOptions();
    SampleHints fromStart;
    SampleHints& found = hints ? *hints : fromStart;
    // Evaluates the three axes at one time. Constant interpolation yields held key values, so the
    // blending between keys is left to interpolateEulers.
    auto anglesAt = [&](FbxTime at, platform::fbx::FbxCurveNode::Hints& atHints) {
        QX::Vector3 angles;
        for (int axis = 0; axis < 3; ++axis)
            angles[axis] = static_cast<float>(
                rotation.curve(kFbxAxes[axis]).evaluate(at, FbxInterpolation::Constant, atHints[axis]));
        return options.fromAngleUnit(angles);
    };
    // A member reused as scratch space for every sample; its content means nothing between calls,
    // and a nested call would overwrite it.
    Vector3KeyList& keys = m_rotationKeys;
    keys.clear();
    // Either neighbour may be missing. If both are, the list stays empty and the curves are
    // evaluated directly at the requested time.
    if (const std::optional<FbxTime> next = rotation.nextKeyTime(time, found.rotationKeys))
        keys.insertKey(next->seconds(), anglesAt(*next, found.rotationAtNext), false);
    if (const std::optional<FbxTime> last = rotation.lastKeyTime(time, found.rotationKeys))
        keys.insertKey(last->seconds(), anglesAt(*last, found.rotationAtLast), false);
    QX::Vector3 angles =
        keys.size() > 0 ? keys.interpolateEulers(time.seconds()) : anglesAt(time, found.rotationAtLast);
    if (m_fileMajorVersion >= kFirstMajorWithPreRotation) {
        // Uses the caller's matrices if given, otherwise computes them here; the local object
        // exists so that the reference below has something to refer to.
        const NodeRotations made = rotations ? NodeRotations{} : nodeRotations(node);
        const NodeRotations& turns = rotations ? *rotations : made;
        // The order is post, curve angles, pre. writeNodeKeys undoes exactly this product, so the
        // two must be changed together.
        const QX::Matrix3 combined = fbxProduct(fbxProduct(turns.post, fbxEulerMatrix(angles)), turns.pre);
        angles = combined.toEulers(kFbxEulerOrder);
    }
    return angles;
}

// Multiplies the transforms of the node's ancestors into the matrix, nearest first, up to and
// including the scene's root. The time comes from m_sampleTime, which the caller must have set.
bool FBXIO::accumulateParentTransforms(FbxNode& node, QX::Matrix4& matrix, const std::string& stopName)
{
    FbxNode* parent = node.parent();
    if (parent && (stopName.empty() || resolveName(parent->name()) != stopName)) {
        FbxTakeNode& take = parent->currentTake();
        const QX::Vector3 rotation = sampleRotation(*parent, take, m_sampleTime);
        QX::Matrix4 parentTM;
        parentTM.setRotationEulers(kFbxEulerOrder, rotation);
        fbxSetTranslation(parentTM, getImportOptions().importLength(sampleTranslation(take, m_sampleTime)));
        matrix.preRotate(parentTM);
        accumulateParentTransforms(*parent, matrix, std::string());
    }
    return true;
}

// Brings a root joint's transform from the file's space into the one the import asked for. The
// order matters: first the ancestors in the file, then the up axis, then the target character's
// own transform.
void FBXIO::correctImportedRoot(FbxNode& node, QX::Matrix4& tm)
{
    const IOOptions& options = getImportOptions();
    if (options.useParentTransforms) {
        QX::Matrix4 parents;
        accumulateParentTransforms(node, parents, std::string());
        tm.preRotate(parents);
    }
    if (!options.isYUp)
        tm.multiplyInverse(fbxUpAxisTurn());
    if (options.refFrame == ObjectNode::WorldFrame && getImportRequest().target)
        tm.multiplyInverse(getImportRequest().target->getTMForBuffer(getImportRequest().cursor));
}

// Builds the joint tree from the chosen node in one recursion, then completes effectors and bodies
// in a second pass. Returns false if the character has no usable root joint, the node is not
// found, or a joint fails.
bool FBXIO::buildCharacter()
{
    QXData::CharacterData* character = getCharacter();
    m_rootJoints.clear();
    QXData::RelationshipData* root = fbxRelationship(character->getRoot());
    if (!root)
        return false;
    // loadMotionFile starts its walk from this list, which is why it is a member and is refilled
    // on each character import.
    m_rootJoints.push_back(root);
    FbxNode* node = findNode(getImportOptions().rootNodeName);
    if (!node || !buildJoint(*root, *node))
        return false;
    std::vector<QXData::RelationshipData*> joints;
    root->collectSubtree(joints);
    for (QXData::RelationshipData* joint : joints) {
        joint->createDefaultEffector();
        QXData::RelationshipData* parent = joint->getParentJoint();
        // A joint without a first body takes over its parent's second body, so that the joint
        // connects the two. This needs the finished tree, where the parent's body is already in
        // place.
        if (!joint->getMetaBody0() && parent && parent->getMetaBody1()) {
            joint->setMetaBody0(parent->getMetaBody1());
            joint->setMetaBodyName0(parent->getMetaBodyName1());
        }
    }
    return true;
}

// Sets one joint from its node and then creates and fills joints for the node's children. Only a
// root joint is named here; children get their names before they are registered with the
// character.
bool FBXIO::buildJoint(QXData::RelationshipData& joint, FbxNode& node)
{
    QXData::CharacterData* character = getCharacter();
    FrameBufferIterator* cursor = getImportRequest().cursor;
    const IOOptions& options = getImportOptions();
    if (joint.isRootJoint())
        joint.setName(resolveName(node.name()));

    // The rest pose is read at the default time. It goes through the member because
    // accumulateParentTransforms, reached through correctImportedRoot, samples the ancestors at
    // the same moment.
    m_sampleTime = FbxTime();
    FbxTakeNode& take = node.currentTake();
    QX::Vector3 translation = sampleTranslation(take, m_sampleTime);
    // Kept on the joint although sampleRotation already includes them in its result: the export
    // reads these fields back to write the node's properties and to divide them out of the keys.
    if (m_fileMajorVersion >= kFirstMajorWithPreRotation) {
        joint.setPreRotation(nodeRotationProperty(node, false));
        joint.setPostRotation(nodeRotationProperty(node, true));
    }
    const QX::Vector3 rotation = sampleRotation(node, take, m_sampleTime);
    translation = options.importLength(translation);

    joint.setRefFrameValue(ObjectNode::ParentFrame);
    // Its motion is recorded per frame, as the file's curves give it.
    joint.setAddToFrameBuffer(true);
    // A reference into the frame buffer, so the lines below change the recorded transform
    // directly.
    QX::Matrix4& tm = joint.getTMForBufferRef(cursor);
    fbxSetTranslation(tm, translation);
    tm.setRotationEulers(kFbxEulerOrder, rotation);
    if (joint.isRootJoint())
        correctImportedRoot(node, tm);

    for (std::size_t i = 0; i < node.childCount(); ++i) {
        FbxNode& childNode = *node.child(i);
        std::unique_ptr<QXData::RelationshipData> made;
        // A node with children becomes a skeletal joint, a leaf becomes a null joint that just
        // ends the chain.
        if (childNode.childCount() > 0)
            made = makeSkeletalJoint(kOrdinaryBone);
        else
            made = std::make_unique<QXData::NullRelationshipData>();
        made->setCharacter(character);
        made->setName(resolveName(childNode.name()));
        // Taken before ownership moves to the character; the object itself stays where it is.
        QXData::RelationshipData& child = *made;
        // Into the joint map before the tree: a taken name throws here and
        // leaves no joint pointing at a destroyed child.
        character->addRelationship(std::move(made));
        joint.addChildJoint(&child);
        // The child is completed first, because the bone below is measured from the child's
        // recorded transform.
        if (!buildJoint(child, childNode))
            return false;
        // Only a joint whose second body has no name yet gets a bone, so bodies that already exist
        // are not replaced when further children follow.
        if (joint.getMetaBodyName1().empty()) {
            QX::Matrix4 jointWorld;
            joint.getTM(jointWorld, ObjectNode::WorldFrame, cursor);
            QX::Matrix4 childWorld = child.getTMForBuffer(cursor);
            // Turns the child's parent-relative transform into a world one. The bone is the
            // difference of the two positions: a joint at (0, 10, 0) with a child at (0, 15, 0)
            // gives (0, 5, 0).
            childWorld.preRotate(jointWorld);
            addImportedBone(joint, fbxTranslationOf(childWorld) - fbxTranslationOf(jointWorld), kOrdinaryBone);
        }
    }
    return true;
}

// Replaces the current character with the skeleton of the file. The character is reset before the
// file is opened, so that has already happened if reading then fails.
void FBXIO::loadCharacterFile(const std::string& fileName)
{
    QXData::CharacterData* character = getCharacter();
    if (!character)
        throw FBXIOException(fileName + ": there is no character to import the skeleton into.");
    reportMessage(kImportProgressText);
    character->reset();
    character->setName(IOVocabulary::kImportedCharacterName);
    character->setDisplayName(getFileBaseName(fileName) + IOVocabulary::kImportedDisplaySuffix);
    CharacterCounter::increment();
    if (FrameBufferIterator* cursor = getImportRequest().cursor)
        cursor->goToStart();

    createManager(fileName);
    FbxSessionScope session([this] { destroyManager(); });
    takeReadScene(fileName);
    // Comes before the joints are built, since their rest pose is sampled from the current take.
    selectImportTake();
    if (!buildCharacter())
        throw FBXIOException(kSkeletonError);
    // The motion import that follows samples the same scene, which the
    // character's sampling read without changing it.
    if (getImportMotion())
        keepReadScene(fileName);
}

// Writes one frame of motion for a node and its descendants into the buffer at the cursor. The
// joint belongs to the imported skeleton and guides the walk; the transform goes to the joint of
// the same name in the target character.
void FBXIO::readJointMotion(QXData::StoredJoint& joint, FbxNode& node, bool isStart)
{
    FrameBufferIterator* cursor = getImportRequest().cursor;
    const IOOptions& options = getImportOptions();
    NodeJoints& joints = nodeJoints(node);
    QXData::CharacterData* target = getImportRequest().target;
    // A node without a counterpart in the target is passed over, but its children are still
    // visited.
    if (QXData::StoredJoint* match = joints.match) {
        FbxTakeNode& take = node.currentTake();
        const QX::Vector3 rotation = sampleRotation(node, take, m_sampleTime, &joints.rotations, &joints.hints);
        // The node's rotation offset and pivot are in the file's units like the curve value, so
        // they are added before importLength converts the sum.
        const QX::Vector3 translation = sampleTranslation(take, m_sampleTime, &joints.hints) +
                                        fbxToVector3(node.property(FbxVectorProperty::RotationOffset)) +
                                        fbxToVector3(node.property(FbxVectorProperty::RotationPivot));
        QX::Matrix4& tm = match->getTMForBufferRef(cursor);
        tm.setRotationEulers(kFbxEulerOrder, rotation);
        fbxSetTranslation(tm, options.importLength(translation));
        if (options.useParentTransforms && joint.isRootJoint()) {
            QX::Matrix4 parents;
            accumulateParentTransforms(node, parents, std::string());
            tm.preRotate(parents);
        }
        // The axis and frame corrections depend on the target's joint being a root, while the
        // ancestors above depend on the imported one. The target cannot be null here, as the match
        // was found in it.
        if (match->isRootJoint()) {
            if (!options.isYUp)
                tm.multiplyInverse(fbxUpAxisTurn());
            if (options.refFrame == ObjectNode::WorldFrame)
                tm.multiplyInverse(target->getTMForBuffer(cursor));
        }
    }
    (void)isStart;
    for (const auto& [child, childNode] : joints.children)
        readJointMotion(*child, *childNode, false);
}

// Looks up by name what a node corresponds to, once per node, and returns the stored answer for
// later frames. readJointMotion holds the returned reference while its recursion adds entries, so
// the container must keep references valid on insertion, as the standard maps with try_emplace do.
FBXIO::NodeJoints& FBXIO::nodeJoints(FbxNode& node)
{
    const auto [found, made] = m_nodeJoints.try_emplace(&node);
    NodeJoints& joints = found->second;
    if (!made)
        return joints;
    QXData::CharacterData* target = getImportRequest().target;
    joints.match = target ? target->findRelationship(resolveName(node.name())) : nullptr;
    joints.rotations = nodeRotations(node);
    // A child node with no joint of its name in the imported character is left out, and the walk
    // does not reach anything below it.
    if (QXData::CharacterData* character = getCharacter())
        for (std::size_t i = 0; i < node.childCount(); ++i) {
            FbxNode& childNode = *node.child(i);
            if (QXData::StoredJoint* child = character->findRelationship(resolveName(childNode.name())))
                joints.children.emplace_back(child, &childNode);
        }
    return joints;
}

// Samples the file at its own frame rate and writes one buffer frame per sample. The skeleton
// import must have filled m_rootJoints, because those joints are where the walk begins.
void FBXIO::loadMotionFile(const std::string& fileName)
{
    FrameBufferIterator* cursor = getImportRequest().cursor;
    // Set up before the first check, so the password is forgotten even when there is no buffer to
    // write to.
    FbxSessionScope session([this] {
        clearPassword();
        destroyManager();
    });
    if (!cursor)
        throw FBXIOException(fileName + ": there is no frame buffer to read the motion into.");
    createManager(fileName);
    takeReadScene(fileName);
    // Entries are keyed by node addresses, which would mean nothing in a newly read scene.
    m_nodeJoints.clear();
    const double rate = platform::fbx::fbxFrameRate(m_scene->timeMode());
    const double period = 1000.0 / rate;
    FbxNode* start = findNode(getImportOptions().rootNodeName);
    selectImportTake();

    double startMs = 0.0;
    // Without a time range the import takes a single sample, starting at 0 ms.
    int count = 1;
    if (const std::optional<platform::fbx::FbxTimeSpan> span = m_scene->root().animationInterval()) {
        startMs = static_cast<double>(span->start.ticks() / FbxTime::kTicksPerMillisecond);
        const double stopMs = static_cast<double>(span->stop.ticks() / FbxTime::kTicksPerMillisecond);
        // Counts both ends and rounds to the nearest whole number of periods. From 0 to 1000 ms at
        // 25 frames per second the period is 40 ms, giving 25 steps and 26 samples.
        count = static_cast<int>(std::floor((stopMs - startMs) / period + 0.5)) + 1;
    } else {
        printConsoleLine(kNoTimeRangeLine);
    }

    cursor->goToStart();
    // Motion starts at buffer frame 1. The export uses the same offset, reading its frame 0 from
    // there.
    cursor->goToFrame(1);
    reportRange(0, 2 * count);
    for (int i = 0; i < count; ++i) {
        reportPosition(i);
        // Computed from the index instead of adding up periods, so rounding errors do not
        // accumulate over a long take. All samples are shifted by the same fraction of a period.
        m_sampleTime = FbxTime::fromSeconds((startMs + kSampleLead * period + i * period) / 1000.0);
        if (start)
            for (QXData::RelationshipData* joint : m_rootJoints)
                readJointMotion(*joint, *start, true);
        // No step after the last sample, which would append a frame without motion.
        if (i < count - 1)
            cursor->advanceOrAppend();
    }
    // Cleared before the scene is destroyed, as the entries hold pointers to its nodes.
    m_nodeJoints.clear();
    clearPassword();
    destroyManager();
    // Uses the local copy of the rate, since the scene it came from is gone by now.
    cursor->setFrameRate(static_cast<float>(rate));
}

// ------------------------------------------------------------------ export

std::string FBXIO::exportNodeName(QXData::StoredJoint& joint, bool isSkeleton) const
{
    // With all characters in one scene, joint names can repeat between them, so the character's
    // name is appended: joint Hips of character Robot becomes HipsRobot. writeAnimation and
    // writeSubtreeKeys find nodes by this same name, so the rule must stay identical in all of
    // them.
    std::string name = joint.getName();
    if (getExportOptions().exportAllCharacters && isSkeleton && joint.getCharacter())
        name += joint.getCharacter()->getName();
    return name;
}

// A root joint is given in the frame of reference chosen for the export, any other joint as
// recorded in the buffer.
QX::Matrix4 FBXIO::exportTransform(QXData::StoredJoint& joint)
{
    FrameBufferIterator* cursor = getExportRequest().cursor;
    if (!joint.isRootJoint())
        return joint.getTMForBuffer(cursor);
    // Marks the whole world tree as changed, so that the root's transform is worked out for the
    // cursor's present frame and not taken from an earlier one.
    if (WorldAccessor* world = WorldAccessor::getInstance())
        if (ObjectNode* top = world->getWorldNode())
            top->setDirtyRecursive();
    QX::Matrix4 m;
    joint.getTM(m, getExportOptions().refFrame, cursor);
    return m;
}

// Writes rotation and translation as the node's own properties, the pose it has apart from its
// animation curves. Any scale in the matrix is not written.
void FBXIO::setNodeDefaultTransform(const QX::Matrix4& m, FbxNode& node) const
{
    const IOOptions& options = getExportOptions();
    const QX::Vector3 rotation = options.toAngleUnit(m.getRotation().toEulers(kFbxEulerOrder));
    const QX::Vector3 translation = options.toLengthUnit(fbxTranslationOf(m));
    node.setProperty(FbxVectorProperty::LclRotation, fbxFromVector3(rotation));
    node.setProperty(FbxVectorProperty::LclTranslation, fbxFromVector3(translation));
}

void FBXIO::makeNurbsShape(const std::vector<QX::Vector3>& points, FbxNode& node, int vCount, int uCount,
                           bool closedAlongV)
{
    auto surface = std::make_unique<platform::fbx::FbxNurbsSurface>();
    surface->u.controlPointCount = uCount;
    surface->v.controlPointCount = vCount;
    surface->u.order = kNurbsOrder;
    surface->v.order = kNurbsOrder;
    surface->flipUV = true;
    surface->flipLinks = closedAlongV;
    surface->controlPoints.resize(static_cast<std::size_t>(uCount) * static_cast<std::size_t>(vCount));
    // Copies no more than both sides hold: surplus points are ignored, and missing ones leave
    // control points at their default.
    const std::size_t given = std::min(points.size(), surface->controlPoints.size());
    for (std::size_t i = 0; i < given; ++i)
        surface->controlPoints[i] = fbxFromVector3(points[i]);
    node.setAttribute(std::move(surface));
    node.setShadingMode(platform::fbx::FbxShadingMode::WireFrame);
}

// Makes a mesh of six quads whose corners are not shared between faces: 6 x 4 = 24 control points.
// Face 2 therefore uses the points 8 to 11. With too few outline points the node stays without a
// shape.
void FBXIO::makeBoxShape(const std::vector<QX::Vector3>& points, FbxNode& node)
{
    if (points.size() < static_cast<std::size_t>(kBoxCorners))
        return;
    auto mesh = std::make_unique<platform::fbx::FbxMesh>();
    std::vector<FbxVector4> corners;
    for (const auto& face : kFbxBoxFaces)
        for (int corner : face)
            corners.push_back(fbxFromVector3(points[static_cast<std::size_t>(corner)]));
    mesh->setControlPoints(std::move(corners));
    for (int face = 0; face < static_cast<int>(std::size(kFbxBoxFaces)); ++face)
        mesh->addPolygon({4 * face, 4 * face + 1, 4 * face + 2, 4 * face + 3});
    node.setAttribute(std::move(mesh));
    node.setShadingMode(platform::fbx::FbxShadingMode::WireFrame);
}

// Adds a node for the joint's second body and below it one node per collision model, carrying its
// shape.
void FBXIO::createBodyNodes(QXData::StoredJoint& joint, FbxNode& node)
{
    QXData::MetaBodyData* body = joint.getMetaBody1();
    if (!body)
        return;
    FrameBufferIterator* cursor = getExportRequest().cursor;
    const IOOptions& options = getExportOptions();
    FbxNode* bodyNode = m_scene->createNode(body->getName());
    node.addChild(bodyNode);
    setNodeDefaultTransform(body->getTMForBuffer(cursor), *bodyNode);
    for (const auto& [name, model] : body->getCollisionModels()) {
        // A model without geometry of its own is drawn with that of its body.
        const Geometry& shape = model->getOwnGeometry() ? *model->getOwnGeometry() : body->getGeometry();
        FbxNode* shapeNode = m_scene->createNode(body->getName() + kShapeNameSeparator + model->getName());
        bodyNode->addChild(shapeNode);
        std::vector<QX::Vector3> points;
        // These ring and segment counts are also the grid size passed to makeNurbsShape, so the
        // two have to change together.
        shape.getSurfacePoints(points, kShapeRings, kShapeSegments);
        for (QX::Vector3& point : points)
            point = options.exportLength(point);
        switch (shape.getKind()) {
        case Geometry::Sphere: makeNurbsShape(points, *shapeNode, kShapeRings, kShapeSegments, true); break;
        case Geometry::Cuboid: makeBoxShape(points, *shapeNode); break;
        case Geometry::Cylinder:
        case Geometry::Sphyl: makeNurbsShape(points, *shapeNode, kShapeRings, kShapeSegments, false); break;
        // Other kinds of geometry get a node with a name and a transform but no shape.
        default: break;
        }
        setNodeDefaultTransform(model->getTMForBuffer(cursor), *shapeNode);
    }
}

// Creates the node for one joint and then those of its children. A hidden joint returns false and
// takes its entire subtree out of the file; writeSubtreeKeys skips the same joints.
bool FBXIO::createExportNode(QXData::StoredJoint& joint, FbxNode& parentNode, bool isRoot, bool isSkeleton)
{
    if (isHiddenNode(&joint))
        return false;
    FbxNode* node = m_scene->createNode(exportNodeName(joint, isSkeleton));
    if (isSkeleton) {
        // The skeleton attribute is also what findSkeletonRoot looks for when the animation is
        // written.
        node->setAttribute(std::make_unique<platform::fbx::FbxSkeleton>(
            isRoot ? platform::fbx::FbxSkeletonType::Root : platform::fbx::FbxSkeletonType::LimbNode));
    } else {
        node->setVisibility(false);
        createBodyNodes(joint, *node);
    }
    const QX::Matrix4 m = isRoot ? exportTransform(joint) : joint.getTMForBuffer(getExportRequest().cursor);
    QXData::RelationshipData* relationship = fbxRelationship(&joint);
    // Only this file version carries the two extra rotations on the node. writeNodeKeys tests the
    // same condition before removing them from the keys; if the tests differed, the rotations
    // would be applied twice or lost.
    if (m_fileVersion == kFileVersion60 && relationship) {
        const IOOptions& options = getExportOptions();
        node->setProperty(FbxVectorProperty::PreRotation,
                          fbxFromVector3(options.toAngleUnit(relationship->getPreRotation())));
        node->setProperty(FbxVectorProperty::PostRotation,
                          fbxFromVector3(options.toAngleUnit(relationship->getPostRotation())));
        node->setRotationActive(true);
    }
    setNodeDefaultTransform(m, *node);
    parentNode.addChild(node);
    for (int i = 0; i < joint.getNumChildJoints(); ++i)
        if (QXData::StoredJoint* child = joint.getChildJoint(i))
            createExportNode(*child, *node, false, isSkeleton);
    return true;
}

namespace {

// Every character of the scene in name order; without a World, the one
// character worked on.
std::vector<QXData::CharacterData*> fbxExportedCharacters(QXData::CharacterData* worked)
{
    std::vector<QXData::CharacterData*> characters;
    if (World* world = World::getInstance()) {
        // Plain pointers without ownership; the scene keeps the characters. Nodes and keys are
        // both made from this function, so they cover the same characters.
        for (const auto& [name, character] : world->getScene().getCharacters())
            characters.push_back(character.get());
    } else if (worked) {
        characters.push_back(worked);
    }
    return characters;
}

} // namespace

void FBXIO::createEnvironmentNodes()
{
    if (!m_environment || !m_environment->getRoot())
        return;
    QXData::StoredJoint& root = *m_environment->getRoot();
    // exportNodeName reads the joint's current name, so the rename gives the node the fixed name
    // writeAnimation searches for. The joint has its own name again when this method ends.
    FbxJointNameRestore renamed(root, kEnvironmentRootName);
    createExportNode(root, m_scene->root(), true, false);
}

void FBXIO::createExportNodes()
{
    const IOOptions& options = getExportOptions();
    QXData::CharacterData* character = getCharacter();
    // Exporting all characters overrides the separate switches and includes the environment
    // regardless of its own. writeFrameKeys in writeAnimation makes the same choice, so nodes and
    // keys match.
    if (options.exportAllCharacters) {
        for (QXData::CharacterData* each : fbxExportedCharacters(character))
            if (each->getRoot())
                createExportNode(*each->getRoot(), m_scene->root(), true, true);
        createEnvironmentNodes();
        return;
    }
    if (options.exportCharacter && character && character->getRoot())
        createExportNode(*character->getRoot(), m_scene->root(), true, true);
    if (options.exportEnvironment)
        createEnvironmentNodes();
}

// Returns the first direct child of the scene's root that has a skeleton attribute, or null.
// Deeper nodes are not searched.
FbxNode* FBXIO::findSkeletonRoot() const
{
    const FbxNode& root = m_scene->root();
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        FbxNode* child = root.child(i);
        if (child->attribute() && child->attribute()->kind() == platform::fbx::FbxAttributeKind::Skeleton)
            return child;
    }
    return nullptr;
}

void FBXIO::setSceneTimeMode()
{
    m_scene->setTimeMode(timeModeForRate(getExportRequest().frameRate));
}

// The transform to be keyed, in the file's up axis and without scale. Both passes of a resampled
// frame use it, so the two poses being blended are in the same space.
QX::Matrix4 FBXIO::keyTransform(QXData::StoredJoint& joint)
{
    QX::Matrix4 m = exportTransform(joint);
    if (joint.isRootJoint() && !getExportOptions().isYUp)
        m.preRotate(fbxUpAxisTurn());
    // Through the quaternion, which leaves any scale behind.
    m.setRotationQuat(m.getRotationQuaternion());
    return m;
}

// Adds one key per curve for the frame at the cursor, or just stores the pose when
// m_takingEarlierFrame is set. Calls must come in time order, since the last key is assumed to
// belong to the frame before.
void FBXIO::writeNodeKeys(QXData::StoredJoint& joint, FbxNode& node)
{
    if (m_takingEarlierFrame) {
        m_earlierTransforms[&joint] = keyTransform(joint);
        return;
    }
    const IOOptions& options = getExportOptions();
    // A take of the same name in the template is removed once, on the first frame; doing so later
    // would delete the keys just written.
    if (m_exportFrameIndex == 0 && usesTemplate())
        node.removeTake(m_takeName);
    FbxTakeNode& take = node.addTake(m_takeName);
    node.setCurrentTake(m_takeName);
    // Every key written before this frame's is cubic: the keys already
    // there turn cubic on the first frame, and after it only the last key,
    // written linear the frame before, is left to turn. Turning them all
    // again on every frame made an export's time grow with the square of
    // its frames.
    if (m_exportFrameIndex == 0) {
        setCurveInterpolation(take, FbxInterpolation::Cubic, FbxInterpolation::Cubic);
        for (FbxChannel channel : {FbxChannel::Rotation, FbxChannel::Translation})
            for (FbxAxis axis : kFbxAxes)
                take.curve(channel, axis).reserveKeys(take.curve(channel, axis).keyCount() + m_exportFrames);
    } else
        setLastKeyInterpolation(take, FbxInterpolation::Cubic);

    QX::Matrix4 m = keyTransform(joint);
    if (m_blend > 0.0f) {
        // Between two of the take's frames: the turn along the shortest arc,
        // the place along the straight line.
        const auto earlier = m_earlierTransforms.find(&joint);
        // A joint without a stored earlier pose keeps the later frame's pose unblended.
        if (earlier != m_earlierTransforms.end()) {
            const QX::Matrix4& from = earlier->second;
            // m_blend is the weight of the later frame: from 10 to 20 with a blend of 0.25 gives
            // 12.5.
            const QX::Vector3 place = fbxTranslationOf(from) + (fbxTranslationOf(m) - fbxTranslationOf(from)) * m_blend;
            m.setRotationQuat(
                QX::Quat::slerp(from.getRotationQuaternion(), m.getRotationQuaternion(), m_blend));
            m(3, 0) = place[0];
            m(3, 1) = place[1];
            m(3, 2) = place[2];
        }
    }
    QX::Vector3 rotation = m.getRotation().toEulers(kFbxEulerOrder);
    const QX::Vector3 translation = options.exportLength(fbxTranslationOf(m));
    QXData::RelationshipData* relationship = fbxRelationship(&joint);
    // Import forms post x keys x pre. Solving for the keys gives the transposed post, times the
    // full rotation, times the transposed pre, as the transpose of a rotation undoes it.
    if (m_fileVersion == kFileVersion60 && relationship) {
        // The node carries the pre- and post-rotation: the keys hold the rest.
        const QX::Matrix3 bare =
            fbxProduct(fbxProduct(fbxTransposed(fbxEulerMatrix(relationship->getPostRotation())),
                                  fbxEulerMatrix(rotation)),
                       fbxTransposed(fbxEulerMatrix(relationship->getPreRotation())));
        rotation = bare.toEulers(kFbxEulerOrder);
    }
    // Done before the unit conversion, so makeAnglesContinuous works with the program's own angle
    // unit.
    if (options.exportUnboundedAngles)
        rotation = makeAnglesContinuous(joint, rotation);
    rotation = options.toAngleUnit(rotation);

    // Times count from the start of the export, so the file begins at 0 whatever the first frame
    // was. Index 45 at a key rate of 30 lies at 1.5 seconds.
    const FbxTime time = FbxTime::fromSeconds(m_exportFrameIndex / m_keyRate);
    auto writeKey = [&](FbxCurve& curve, double value) {
        FbxCurveKey key;
        key.time = time;
        key.value = value;
        // Linear as long as this is the last key; the next frame turns it cubic through
        // setLastKeyInterpolation, and the final key of the take stays linear.
        key.interpolation = FbxInterpolation::Linear;
        key.tangentMode = platform::fbx::FbxTangentMode::Automatic;
        curve.beginKeyModification();
        curve.setKey(curve.addKey(time), key);
        curve.endKeyModification();
    };
    for (int axis = 0; axis < 3; ++axis) {
        writeKey(take.curve(FbxChannel::Rotation, kFbxAxes[axis]), rotation[axis]);
        writeKey(take.curve(FbxChannel::Translation, kFbxAxes[axis]), translation[axis]);
    }
}

// Writes the current frame for a joint and its visible descendants. The joint may be null when it
// reaches the first test, so isHiddenNode has to accept null; a missing joint or node simply means
// there is nothing to write.
bool FBXIO::writeSubtreeKeys(QXData::StoredJoint* joint, FbxNode* node, bool isSkeleton)
{
    if (isHiddenNode(joint))
        return false;
    if (!joint || !node)
        return true;
    writeNodeKeys(*joint, *node);
    for (int i = 0; i < joint->getNumChildJoints(); ++i) {
        QXData::StoredJoint* child = joint->getChildJoint(i);
        if (!child || isHiddenNode(child))
            continue;
        // Searched by name, because a template may have nodes between the joints or lack some of
        // them. A joint without a node is skipped together with its children.
        if (FbxNode* childNode = findChildNode(*node, exportNodeName(*child, isSkeleton)))
            writeSubtreeKeys(child, childNode, isSkeleton);
    }
    return true;
}

// Finds the nodes that belong to the joints, then steps through the recorded range and writes
// keys, directly or resampled. The nodes must exist by now, from createExportNodes or from the
// template.
void FBXIO::writeAnimation()
{
    setSceneTimeMode();
    clampExportRange();
    const IOOptions& options = getExportOptions();
    const ExportRequest& request = getExportRequest();
    FrameBufferIterator& cursor = *request.cursor;
    QXData::CharacterData* character = getCharacter();
    QXData::StoredJoint* environmentRoot = m_environment ? m_environment->getRoot() : nullptr;

    FbxNode* characterNode = nullptr;
    FbxNode* environmentNode = nullptr;
    // With a template the character's root is searched by its file name at any depth, and the
    // environment node stays null, so the environment gets no keys.
    if (usesTemplate()) {
        if (character && character->getRoot())
            characterNode = m_scene->root().findChild(character->getRoot()->getIONameOrName(), FbxSearch::Subtree);
    } else {
        characterNode = findSkeletonRoot();
        environmentNode = m_scene->root().findChild(kEnvironmentRootName, FbxSearch::Children);
    }

    const std::vector<QXData::CharacterData*> all =
        options.exportAllCharacters ? fbxExportedCharacters(character) : std::vector<QXData::CharacterData*>();
    // Writes all keys for the frame at the cursor. Both paths below share it, and it leaves the
    // cursor where it is.
    const auto writeFrameKeys = [&] {
        if (options.exportAllCharacters) {
            for (QXData::CharacterData* each : all) {
                QXData::StoredJoint* root = each->getRoot();
                if (root)
                    writeSubtreeKeys(root, m_scene->root().findChild(root->getName() + each->getName(), FbxSearch::Children),
                                     true);
            }
            writeSubtreeKeys(environmentRoot, environmentNode, false);
        } else {
            if (options.exportCharacter && character)
                writeSubtreeKeys(character->getRoot(), characterNode, true);
            if (options.exportEnvironment)
                writeSubtreeKeys(environmentRoot, environmentNode, false);
        }
    };

    // An index of 0 is what makes writeNodeKeys prepare the take on the first frame, so it must be
    // reset for each export.
    m_exportFrameIndex = 0;
    m_blend = 0.0f;
    m_takingEarlierFrame = false;
    m_earlierTransforms.clear();
    const float takeRate = cursor.getFrameRate();
    if (!resamplesTake(takeRate, request.frameRate)) {
        m_keyRate = takeRate;
        // Both ends count: frames 10 to 19 give 10 keys. The value only reserves room and is at
        // least 1.
        m_exportFrames = static_cast<std::size_t>(std::max(request.lastFrame - request.firstFrame + 1, 1));
        reportRange(request.firstFrame, request.lastFrame);
        cursor.goToFrame(request.firstFrame + 1);
        // Writes before testing, so at least one frame is exported. A range of 0 to 2 reads the
        // buffer frames 1, 2 and 3; a buffer that ends earlier also ends the loop.
        for (;;) {
            reportStep();
            writeFrameKeys();
            ++m_exportFrameIndex;
            if (cursor.getFrameNumber() >= request.lastFrame + 1 || !cursor.goOneStepForwardUnbounded())
                break;
        }
    } else {
        writeResampledFrames(takeRate, writeFrameKeys);
    }
    m_earlierTransforms.clear();
    m_scene->setCurrentTake(m_takeName);
}

void FBXIO::writeResampledFrames(float takeRate, const std::function<void()>& writeFrameKeys)
{
    // The file plays at its time mode's rate: its frames are laid over the
    // same span of time as the take's, each one the take between the two
    // frames around its time.
    const ExportRequest& request = getExportRequest();
    FrameBufferIterator& cursor = *request.cursor;
    m_keyRate = platform::fbx::fbxFrameRate(timeModeForRate(request.frameRate));
    // Frame n of the range lies at buffer frame n + 1, so with N buffer frames the highest usable
    // n is N - 2.
    const int last = std::min(request.lastFrame, cursor.getNumFrames() - 2);
    const int takeFrames = std::max(last - request.firstFrame + 1, 1);
    // The span is one interval shorter than the number of frames: 61 frames at 60 per second last
    // exactly 1 second. At a file rate of 24 that makes 25 written frames.
    const double seconds = (takeFrames - 1) / static_cast<double>(takeRate);
    // The tolerance keeps a product that falls just short of a whole number through rounding from
    // losing the last frame.
    const int written = static_cast<int>(std::floor(seconds * m_keyRate + kSameRateTolerance)) + 1;
    m_exportFrames = static_cast<std::size_t>(written);
    reportRange(0, written - 1);
    for (int frame = 0; frame < written; ++frame) {
        reportStep();
        // The position in take frames. Going from 60 to 24, frame 1 lies at 2.5: halfway between
        // take frames 2 and 3.
        const double at = frame / m_keyRate * takeRate;
        int before = static_cast<int>(std::floor(at + kSameRateTolerance));
        double fraction = at - before;
        // On the last take frame there is no later one to blend with, and a tiny fraction, even
        // one slightly below zero, counts as an exact hit. Both cases write a single frame
        // unblended.
        if (before >= takeFrames - 1 || fraction < kSameRateTolerance) {
            before = std::min(before, takeFrames - 1);
            fraction = 0.0;
        }
        m_blend = 0.0f;
        // Two passes: the first stores the earlier pose of the joints without writing keys, the
        // second keys the later frame blended with it. The flag has to be off again before the
        // second pass, or no key would be written.
        if (fraction > 0.0) {
            cursor.goToFrame(request.firstFrame + 1 + before);
            m_takingEarlierFrame = true;
            writeFrameKeys();
            m_takingEarlierFrame = false;
            cursor.goToFrame(request.firstFrame + 2 + before);
            m_blend = static_cast<float>(fraction);
        } else {
            cursor.goToFrame(request.firstFrame + 1 + before);
        }
        writeFrameKeys();
        m_blend = 0.0f;
        // Counts written frames, not passes, because key times are derived from it.
        ++m_exportFrameIndex;
    }
}

// Opens a session with an empty scene, or with the template's scene if one is used, and picks the
// world's first character as the environment.
bool FBXIO::prepareExport()
{
    World* world = World::getInstance();
    m_environment = world && !world->getCharacters().empty() ? world->getCharacters().front() : nullptr;
    reportMessage(kExportProgressText);
    FrameBufferIterator& cursor = *getExportRequest().cursor;
    cursor.goToStart();
    cursor.goToFrame(1);
    // No file name is given, so no file is made read-only while the export runs.
    createManager(std::string());
    if (usesTemplate())
        return importScene(getExportOptions().exportMergeFile);
    return m_scene != nullptr;
}

// Runs a whole export: checks, session, nodes, keys, then the file. Nothing is written to disk
// before the last step, so an error in the keys leaves the destination untouched.
void FBXIO::exportFile(const std::string& fileName)
{
    FbxSessionScope session([this] {
        clearPassword();
        destroyManager();
    });
    // Lets go of a scene kept from an earlier read, so it is not handed out again once this export
    // has written its file.
    m_keptScene.release();
    // Protected files are not supported: nothing is written.
    if (!getPassword().empty())
        throw FBXIOException(kProtectedError);
    // The character alone needs joints to make a skeleton of; the
    // environment or every character is written as it is.
    const IOOptions& options = getExportOptions();
    const bool characterAlone = !options.exportAllCharacters && !options.exportEnvironment;
    requireRecordedMotion(fileName, kKey, characterAlone ? kExportNeeds : ExportNeeds::Recorded);
    if (!prepareExport())
        return;
    // With a template the nodes come from its file, and the export only adds keys to those it can
    // find by name.
    if (!usesTemplate())
        createExportNodes();
    writeAnimation();
    writeFile(fileName);
}
