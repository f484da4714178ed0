/*
 * Turns Acclaim skeleton records into a character's joints and bodies, and a character back into
 * such records. On import, the record read by a scan or by the import itself is walked from its
 * roots down: each moving bone becomes a joint placed in character space, bodies are then added,
 * and at the end the joints are made relative to their parents. On export, the joint tree is
 * walked the same way and bones are measured between joint positions. Both directions share
 * m_skeleton, and m_scannedPath tells whether it still stands for a scanned file. The import
 * options must hold the file's units before a joint is placed, because lengths and angles are
 * converted through them.
 */
#include "fileio/formats/Acclaim2CharacterIO.h"

#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/util/FileUtils.h"
#include "base/core/xml/Element.h"
#include "base/math/Matrix3.h"
#include "fileio/IOVocabulary.h"
#include "fileio/formats/ASFLoader.h"
#include "fileio/formats/ASFSaver.h"
#include "fileio/formats/ASFSkeletonCheck.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/RootRelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "scene/model/characters/CharacterData.h"

#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// The dof words of degrees 0 to 6: rotations, translations, length.
constexpr std::array<const char*, 7> kAsfDofWords = {"rx ", "ry ", "rz ", "tx ", "ty ", "tz ", "l "};

bool isEndJoint(const QXData::RelationshipData* joint)
{
    // The cast of a null pointer gives null, so a null joint counts as no end joint.
    return dynamic_cast<const QXData::NullRelationshipData*>(joint) != nullptr;
}

// The degree records of a dof or order text: "R" or "T" and the axis
// letter, blanks and case ignored, in the text's order; the length degree
// has no record.
void setJointDofs(QXData::RelationshipData& joint, const std::string& text)
{
    // Blanks go first, so that a degree's two letters become neighbours: "rx RY tz" turns into
    // "RXRYTZ".
    std::string letters;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    joint.clearDofRecords();
    // The window moves one letter at a time and needs no separators. In "RXRYTZ" it meets RX, XR,
    // RY, YT and TZ; XR and YT drop out because X and Y are no kind letters. No letter can end one
    // pair and begin the next, since an axis letter is never R or T. Writing i + 1 on the left
    // keeps an empty text from wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < letters.size(); ++i) {
        const char kind = letters[i];
        const int axis = letters[i + 1] - 'X';
        if ((kind != 'R' && kind != 'T') || axis < 0 || axis > 2)
            continue;
        joint.addDofRecord(kind == 'R' ? ChannelValue::kRotationX + axis : ChannelValue::kTranslationX + axis);
    }
}

// The dof text of the joint's degree records, each word with its blank;
// a joint without records first gets the default ones and keeps them.
std::string makeDofString(QXData::RelationshipData& joint, int& count)
{
    // This changes the joint, not only the text: the default records stay on it after the export.
    if (joint.getDofRecords().empty()) {
        std::vector<ChannelValue> channels;
        QXFileIO::makeDefaultChannels(joint, channels);
        for (const ChannelValue& channel : channels)
            joint.addDofRecord(channel.type);
    }
    // The words follow the order of the records, so degrees 3, 4, 5, 0 give "tx ty tz rx ".
    // Degrees outside the table are passed over rather than used as an index.
    std::string text;
    for (const QXData::StoredJoint::DofRecord& record : joint.getDofRecords()) {
        if (record.degree >= 0 && record.degree < static_cast<int>(kAsfDofWords.size()))
            text += kAsfDofWords[static_cast<std::size_t>(record.degree)];
    }
    count = static_cast<int>(joint.getDofRecords().size());
    return text;
}

QX::Vector3 asfTranslation(const QX::Matrix4& m)
{
    // Row 3 holds the translation, the same row that placeJoint writes.
    return QX::Vector3(m(3, 0), m(3, 1), m(3, 2));
}

} // namespace

void Acclaim2CharacterIO::setAcclaimDefaults(IOOptions& options)
{
    options.massScale = 1.0f;
    options.angleScale = 1.0f;
    options.lengthScale = 1.0f;
    options.scale = 1.0f;
    options.angleUnit = IOOptions::kAngleDegrees;
    options.distanceUnit = IOOptions::kDistanceInches;
    options.massUnit = ASFData::Skeleton::kMassKilograms;
    options.isYUp = true;
}

Acclaim2CharacterIO::Acclaim2CharacterIO()
{
    IOOptions& options = getImportOptions();
    setAcclaimDefaults(options);
    // A copy, so that the unbounded angles are switched on for exports and the import options keep
    // their own setting.
    IOOptions exportOptions = options;
    exportOptions.exportUnboundedAngles = true;
    setExportOptions(exportOptions);
    getNumberFormat().setFloatFormat(kFloatFormat);
    getNumberFormat().setIntFormat(kIntFormat);
}

void Acclaim2CharacterIO::saveToXML(AdvXMLParser::Element& parent) const
{
    saveOptions(parent.getOrAddElement(kElementKey));
}

void Acclaim2CharacterIO::loadFromXML(AdvXMLParser::Element& element)
{
    loadFromElement(element);
}

bool Acclaim2CharacterIO::canImportSpare() const
{
    // The unit test comes first because a file without word units shows its root as the tree's
    // top, and that root could itself be named "all".
    return m_skeleton.hasWordUnits() && getImportOptions().rootNodeName == kWholeTreeName;
}

// Runs after each load, in a scan as well as an import. The build functions convert through these
// options, so an import has to call it before the first placeJoint.
void Acclaim2CharacterIO::copyUnitsToImportOptions()
{
    IOOptions& options = getImportOptions();
    options.massScale = m_skeleton.m_massScale;
    options.angleScale = m_skeleton.m_angleScale;
    options.lengthScale = m_skeleton.m_lengthScale;
    options.angleUnit = m_skeleton.m_angleUnit;
    options.distanceUnit = m_skeleton.m_lengthUnit;
    options.massUnit = m_skeleton.m_massUnit;
}

int Acclaim2CharacterIO::scanFile(const std::string& path)
{
    m_skeleton.reset();
    // Emptied before the read: if the file cannot be opened, no path is left claiming the record
    // that was just reset, and the next import reads its file itself.
    m_scannedPath.clear();
    // Read once for the record and the check an import asks for.
    std::string text;
    readSkeletonText(path, text);
    m_scanFault = ASFSkeletonCheck::findFault(text);
    // A malformed file still shows what was read before the fault.
    std::istringstream in(text);
    (void)ASFLoader(m_skeleton).load(in);
    // Set only once the record is filled. From here on an import or a check of the same path can
    // use what this scan read.
    m_scannedPath = path;

    TransformNode& tree = getNodeTree();
    tree.reset();
    tree.setName(kWholeTreeName);
    const auto& roots = m_skeleton.getRoots();
    // With word units the top node "all" stands above the roots, so that the whole tree can be
    // picked. Otherwise the first root is itself the top, and its children hang directly below it.
    // A record without roots leaves a bare "all".
    if (m_skeleton.hasWordUnits()) {
        for (const auto& root : roots)
            addScanNode(*root, tree);
    } else if (!roots.empty()) {
        tree.setName(roots.front()->m_name);
        for (const ASFData::Bone* child : roots.front()->m_children)
            addScanNode(*child, tree);
    }
    copyUnitsToImportOptions();
    return kScanDone;
}

// A node that cannot move and is no bare leaf is left out, and its children move up to the nearest
// shown node. With a moving hip, a fixed spacer below it and a moving knee below that, the tree
// shows the knee directly under the hip.
void Acclaim2CharacterIO::addScanNode(const ASFData::Node& node, ObjectNode& parent)
{
    ObjectNode* under = &parent;
    if (node.hasDegreesOfFreedom() || node.isBareLeaf()) {
        auto added = std::make_unique<TransformNode>();
        added->setName(node.m_name);
        // Taken before the move, since the parent owns the node afterwards and the pointer is
        // still needed for the children.
        under = added.get();
        parent.addChild(std::move(added));
    }
    for (const ASFData::Bone* child : node.m_children)
        addScanNode(*child, *under);
}

void Acclaim2CharacterIO::placeJoint(QXData::RelationshipData& joint, const QX::Vector3& angles,
                                     const std::string& order, const QX::Vector3& position)
{
    // Placed in the character's space first; the joints become relative to
    // their parents once the whole tree stands.
    joint.setRefFrameValue(ObjectNode::WorldFrame);
    // A reference into the joint's own matrix at the import cursor, so the writes below take
    // effect in place.
    QX::Matrix4& tm = joint.getTMForBufferRef(getImportRequest().cursor);
    QX::Matrix3 rotation;
    rotation.fromEulersString(order, angles);
    tm.setRotation(rotation);
    for (int axis = 0; axis < 3; ++axis)
        tm(3, axis) = position[axis];
    tm(3, 3) = 1.0f;
    // The matrix was written through a reference, so the joint has to be told that what was
    // derived from it, here and below it, is out of date.
    joint.setDirtyRecursive();
}

void Acclaim2CharacterIO::readSkeletonText(const std::string& path, std::string& text)
{
    try {
        readTextFile(path, text);
    } catch (const QXException&) {
        // Scan and check both read through here, so a file that cannot be read gives the same
        // message in either, in place of the reader's own.
        throw QXException(std::string(ASFLoader::kCannotOpenError) + path + "\n");
    }
}

void Acclaim2CharacterIO::checkFileContent(const std::string& path, bool)
{
    std::string fault = m_scanFault;
    // The scan's verdict counts only for the very path it read. After an import or an export has
    // cleared m_scannedPath, the file is read and judged again.
    if (m_scannedPath != path) {
        std::string text;
        readSkeletonText(path, text);
        fault = ASFSkeletonCheck::findFault(text);
    }
    if (!fault.empty())
        throw QXException(std::string(ASFLoader::kDamagedFileError) + path + ", " + fault + "\n");
}

void Acclaim2CharacterIO::loadCharacterFile(const std::string& path)
{
    QXData::CharacterData* character = getCharacter();
    if (!character)
        throw QXException("No character to read " + path + " into.");
    // The old content goes before the file is read, so a read that throws leaves the character
    // reset, not as it was.
    character->reset();
    // The record of another file (an earlier scan, import or export) must
    // not stand in for this one.
    if (!m_skeleton.m_hasData || m_scannedPath != path)
        (void)ASFLoader(m_skeleton).loadASF(path);
    // Only the claim to be the scanned file is dropped. The record itself is still needed for the
    // rest of the build.
    m_scannedPath.clear();
    copyUnitsToImportOptions();
    character->setName(IOVocabulary::kImportedCharacterName);
    character->setDisplayName(m_skeleton.getName());

    auto* root = dynamic_cast<QXData::RelationshipData*>(character->getRoot());
    const auto& roots = m_skeleton.getRoots();
    std::vector<QXData::RelationshipData*> tops;
    if (root && !roots.empty()) {
        buildRootJoint(*root, *roots.front());
        tops.push_back(root);
        // Further roots are built only for files with word units; otherwise just the first root
        // counts, as in the scan tree.
        for (std::size_t i = 1; i < roots.size() && m_skeleton.hasWordUnits(); ++i) {
            auto further = std::make_unique<QXData::RootRelationshipData>();
            further->setName(roots[i]->m_name);
            // The reference outlives the move below, which hands over ownership but leaves the
            // object where it is.
            QXData::RelationshipData& added = *further;
            character->addTopLevelRelationship(std::move(further));
            buildRootJoint(added, *roots[i]);
        }
    }

    // Bodies: the root, the further roots, then every other joint, each
    // group in name order.
    if (root && !roots.empty())
        addBodyForJoint(*root);
    // The further roots join tops here and not where they were built, so the conversion below
    // covers them too.
    for (const auto& entry : character->getTopLevelRelationships()) {
        if (auto* joint = dynamic_cast<QXData::RelationshipData*>(entry.second.get())) {
            addBodyForJoint(*joint);
            tops.push_back(joint);
        }
    }
    for (const auto& entry : character->getRelationships()) {
        if (auto* joint = dynamic_cast<QXData::RelationshipData*>(entry.second.get()))
            addBodyForJoint(*joint);
    }

    // Each joint's parent-side body is its parent joint's own; then every
    // joint becomes relative to its parent, children before their parents
    // while those still stand as placed.
    FrameBufferIterator* cursor = getImportRequest().cursor;
    // Bodies have to exist by now, because the links are made from the parents' bodies. They were
    // also measured between world positions, which this loop replaces.
    for (QXData::RelationshipData* top : tops) {
        std::vector<QXData::RelationshipData*> below;
        top->collectSubtree(below);
        for (QXData::RelationshipData* joint : below) {
            QXData::RelationshipData* parent = joint->getParentJoint();
            if (joint != top && parent && parent->getMetaBody1())
                joint->setMetaBody0(parent->getMetaBody1());
        }
        // The top goes last, so that its matrix is still the placed one while the joints below it
        // are worked out against it.
        below.push_back(top);
        for (QXData::RelationshipData* joint : below) {
            // Worked out in a separate matrix, because getTM reads the joint's own matrix and
            // frame, and both must stay as placed until the result is there. Without rotations, a
            // parent at (0, 10, 0) and a child at (0, 25, 0) give the child (0, 15, 0).
            QX::Matrix4 relative;
            joint->getTM(relative, ObjectNode::ParentFrame, cursor);
            joint->getTMForBufferRef(cursor) = relative;
            joint->setRefFrameValue(ObjectNode::ParentFrame);
        }
    }
    character->updateTransforms(0);
    // A later export reads this file again to keep its axis angles.
    character->setAsfPath(path);
}

// A root has no length: its children's bones start at its own position. Its order text serves as
// the list of its degrees.
void Acclaim2CharacterIO::buildRootJoint(QXData::RelationshipData& joint, const ASFData::Root& root)
{
    const IOOptions& options = getImportOptions();
    const QX::Vector3 position = options.importLength(root.m_position);
    placeJoint(joint, options.importAngle(root.m_orientation), root.m_axis, position);
    joint.setName(root.m_name);
    joint.setIOName(root.m_name);
    // Imported joints record their motion; end joints do not move.
    joint.setAddToFrameBuffer(true);
    setJointDofs(joint, root.m_order);
    for (const ASFData::Bone* child : root.m_children)
        buildJointFromBone(*child, position, joint);
}

void Acclaim2CharacterIO::buildJointFromBone(const ASFData::Bone& bone, const QX::Vector3& start,
                                             QXData::RelationshipData& parent)
{
    const IOOptions& options = getImportOptions();
    // The direction is taken in character space, and the bone's axis does not turn it. From (0,
    // 10, 0), direction (0, 1, 0) and a converted length of 5 lead to (0, 15, 0).
    const QX::Vector3 end = start + bone.m_direction * options.importLength(bone.m_length);
    if (!bone.hasDegreesOfFreedom()) {
        // A bone that cannot move is no joint; it only carries its
        // children to its end.
        for (const ASFData::Bone* child : bone.m_children)
            buildJointFromBone(*child, end, parent);
        // The children were attached to the parent joint but start at this bone's end, so the
        // fixed piece survives as an offset.
        return;
    }
    // One rotation gives the swing-locked kind and two the twist-locked one. Three, or none on a
    // bone that only translates, give the ordinary kind. Only the count matters here;
    // addBodyForJoint looks at which axis turns.
    const int kind = bone.m_rotationDofCount == 1   ? kSwingLockedBone
                     : bone.m_rotationDofCount == 2 ? kTwistLockedBone
                                                    : kOrdinaryBone;
    std::unique_ptr<QXData::SkeletalJointData> made = makeSkeletalJoint(kind);
    QXData::SkeletalJointData& joint = *made;
    joint.setCharacter(getCharacter());
    // The joint sits at the bone's start. The end is where the children's joints, or the end
    // joint, are placed.
    placeJoint(joint, options.importAngle(bone.m_axis), bone.m_axisOrder, start);
    setJointDofs(joint, bone.m_dof);
    joint.setName(bone.m_name);
    joint.setIOName(bone.m_name);
    joint.setAddToFrameBuffer(true);
    // The character takes ownership, while the parent is given only a pointer. The joint reference
    // stays valid, since the object itself does not move.
    getCharacter()->addRelationship(std::move(made));
    parent.addChildJoint(&joint);
    joint.createDefaultEffector();
    // A leaf has no child joint whose position would show where the bone stops, so an end joint
    // marks it. exportBone measures the leaf's length from that joint.
    if (bone.m_children.empty()) {
        createEndJoint(end, joint);
        return;
    }
    for (const ASFData::Bone* child : bone.m_children)
        buildJointFromBone(*child, end, joint);
}

void Acclaim2CharacterIO::createEndJoint(const QX::Vector3& position, QXData::RelationshipData& parent)
{
    auto made = std::make_unique<QXData::NullRelationshipData>();
    QXData::NullRelationshipData& end = *made;
    // A leaf named "toe" gets "toeEndJoint".
    end.setName(parent.getName() + kEndJointSuffix);
    end.setCharacter(getCharacter());
    placeJoint(end, QX::Vector3(), std::string(), position);
    getCharacter()->addRelationship(std::move(made));
    parent.addChildJoint(&end);
}

void Acclaim2CharacterIO::addBodyForJoint(QXData::RelationshipData& joint)
{
    // End joints get no body, as nothing extends beyond them.
    if (isEndJoint(&joint))
        return;
    FrameBufferIterator* cursor = getImportRequest().cursor;
    const ASFData::Bone* bone = m_skeleton.findBone(joint.getName());
    QX::Vector3 vector;
    // Valid only while the joints still stand in world space. Measuring to the first child joint
    // also takes in fixed bones between the two, which have no joint of their own.
    if (joint.getNumChildJoints() > 0) {
        QX::Matrix4 own;
        QX::Matrix4 child;
        joint.getTM(own, ObjectNode::WorldFrame, cursor);
        joint.getChildJoint(0)->getTM(child, ObjectNode::WorldFrame, cursor);
        vector = asfTranslation(child) - asfTranslation(own);
    } else if (bone) {
        // The bone as the file gives it, in the file's units.
        vector = bone->m_direction * bone->m_length;
    }
    // Rotation about X alone makes the body twist-locked and about Z alone swing-locked. Other
    // bones, and joints without a bone record such as the roots, stay ordinary.
    int kind = kOrdinaryBone;
    if (bone && bone->rotatesOnlyAbout(ASFData::Bone::kRotatesX))
        kind = kTwistLockedBone;
    else if (bone && bone->rotatesOnlyAbout(ASFData::Bone::kRotatesZ))
        kind = kSwingLockedBone;
    addImportedBone(joint, vector, kind);
}

// The held angles are kept or dropped as a set of three. They are comparable only if they were
// given in the order written here, so another order, or none, yields the computed ones.
QX::Vector3 Acclaim2CharacterIO::keptAngles(const QX::Vector3* held, const std::string& heldOrder,
                                            const QX::Vector3& computed)
{
    if (!held || heldOrder.size() != std::char_traits<char>::length(kWrittenAxisOrder))
        return computed;
    for (std::size_t i = 0; i < heldOrder.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(heldOrder[i])) != kWrittenAxisOrder[i])
            return computed;
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::fabs((*held)[axis] - computed[axis]) <= kKeptAngleTolerance))
            return computed;
    return *held;
}

QX::Matrix4 Acclaim2CharacterIO::characterSpaceTM(QXData::RelationshipData& joint)
{
    QX::Matrix4 tm;
    joint.getTM(tm, ObjectNode::CharacterFrame, getExportRequest().cursor);
    return tm;
}

void Acclaim2CharacterIO::exportFile(const std::string& path)
{
    QXData::CharacterData* character = getCharacter();
    if (!character)
        throw QXException("No character to write to " + path + ".");
    // Transforms are read at this cursor from here on, so it has to stand at the first frame
    // before a joint is measured.
    if (FrameBufferIterator* cursor = getExportRequest().cursor)
        cursor->goToStart();
    m_skeleton.reset();
    // The record now describes the character, so it must not pass for a scanned file in a later
    // import.
    m_scannedPath.clear();
    if (m_fileVersion == kVersion20)
        m_skeleton.setVersion(kWrittenVersion20);
    m_skeleton.setName(character->getDisplayName());

    const IOOptions& options = getExportOptions();
    m_skeleton.m_massScale = options.massScale;
    m_skeleton.m_angleScale = options.angleScale;
    m_skeleton.m_lengthScale = options.lengthScale;
    m_skeleton.m_angleUnit = options.angleUnit;
    m_skeleton.m_lengthUnit = options.distanceUnit;
    m_skeleton.m_massUnit = options.massUnit;
    m_skeleton.setDocumentation(getCreatorText());

    // The character's own file, read before anything is written (the export
    // may replace it); a file that is gone or unreadable keeps nothing.
    m_heldSkeleton.reset();
    const std::string& heldPath = character->getAsfPath();
    std::error_code missing;
    // The error_code form reports a failed lookup as false instead of throwing, so a bad path does
    // not stop the export.
    if (!heldPath.empty() && std::filesystem::is_regular_file(heldPath, missing)) {
        try {
            // A load that fails part way may have filled some of the record, so it is emptied
            // rather than used in part.
            if (!ASFLoader(m_heldSkeleton).loadASF(heldPath))
                m_heldSkeleton.reset();
        } catch (const QXException&) {
            m_heldSkeleton.reset();
        }
    }
    // Held angles are copied as bare numbers. With degrees in the file and radians in the export,
    // they would be written in the wrong unit, so a differing unit or scale drops them all.
    const bool sameAngleUnits =
        m_heldSkeleton.m_angleUnit == options.angleUnit && m_heldSkeleton.m_angleScale == options.angleScale;
    if (!sameAngleUnits)
        m_heldSkeleton.reset();

    if (auto* root = dynamic_cast<QXData::RelationshipData*>(character->getRoot()))
        exportRoot(*root);
    // Only the form with word units has room for more than one root.
    if (m_skeleton.hasWordUnits()) {
        for (const auto& entry : character->getTopLevelRelationships()) {
            if (auto* joint = dynamic_cast<QXData::RelationshipData*>(entry.second.get()))
                exportRoot(*joint);
        }
    }

    // Set by hand, since this record was built from a character and not loaded.
    m_skeleton.m_hasData = true;
    character->updateTransforms(0);
    m_heldSkeleton.reset();
    // Numbering waits until the whole tree has been added and must come before the saver runs.
    m_skeleton.numberNodes();
    ASFSaver saver;
    saver.setData(&m_skeleton);
    saver.saveASF(path);
    // Comes after the save, so a save that throws leaves the character pointing at its former
    // file.
    character->setAsfPath(path);
}

void Acclaim2CharacterIO::exportRoot(QXData::RelationshipData& joint)
{
    const std::string& ioName = joint.getIONameOrName();
    ASFData::Root* root = m_skeleton.findRoot(ioName);
    if (!root)
        root = &m_skeleton.addRoot();
    // Children are added again below; a record found by name would otherwise keep its earlier ones
    // as well.
    root->m_children.clear();
    // Without word units the root is written under the fixed default name, whatever the joint is
    // called.
    root->m_name = m_skeleton.hasWordUnits() ? ioName : std::string(ASFData::Root::kDefaultName);
    root->m_axis = kWrittenAxisOrder;
    int count = 0;
    root->m_order = makeDofString(joint, count);

    const IOOptions& options = getExportOptions();
    const QX::Matrix4 tm = characterSpaceTM(joint);
    const ASFData::Root* held = m_heldSkeleton.m_hasData ? m_heldSkeleton.findRoot(ioName) : nullptr;
    root->m_orientation = keptAngles(held ? &held->m_orientation : nullptr, held ? held->m_axis : std::string(),
                                     options.exportAngle(tm.getRotation().toEulers(kWrittenEulerCode)));
    root->m_position = options.exportLength(asfTranslation(tm));
    exportChildJoints(joint, *root);
}

// Walks the joints depth first. For a joint with children A and B that is no root, its bone
// already ends at A, so A follows directly and B is reached through "B_dum", which runs from A's
// position to B's. A root has no bone to end anywhere, so its children each get a connecting bone
// from the root's position.
void Acclaim2CharacterIO::exportChildJoints(QXData::RelationshipData& joint, ASFData::Node& node)
{
    QX::Matrix4 previous = characterSpaceTM(joint);
    const bool isRoot = joint.isRootJoint();
    const int count = joint.getNumChildJoints();
    for (int i = 0; i < count; ++i) {
        QXData::RelationshipData* child = joint.getChildJoint(i);
        if (!child || isEndJoint(child))
            continue;
        const QX::Matrix4 childTM = characterSpaceTM(*child);
        // Only in this branch does previous move on, to the point where the node's bone ends.
        // Under a root it stays at the root's own position.
        if (i == 0 && !isRoot) {
            ASFData::Bone& bone = exportBone(child->getIONameOrName(), childTM, nullptr, child, node);
            exportChildJoints(*child, bone);
            previous = childTM;
            continue;
        }
        // The child does not start where the node's bone ends: a bone of
        // its own, named after the child, joins them.
        ASFData::Bone& connecting =
            exportBone(child->getName() + kConnectingBoneSuffix, previous, &childTM, nullptr, node);
        // The connecting bone was made without a joint and so gets no degrees here. When the file
        // is read back, buildJointFromBone passes through such a bone, and no extra joint appears.
        ASFData::Bone& bone = exportBone(child->getIONameOrName(), childTM, nullptr, child, connecting);
        exportChildJoints(*child, bone);
    }
}

ASFData::Bone& Acclaim2CharacterIO::exportBone(const std::string& name, const QX::Matrix4& tm,
                                               const QX::Matrix4* childTM, QXData::RelationshipData* dofJoint,
                                               ASFData::Node& parent)
{
    ASFData::Bone* found = m_skeleton.findBone(name);
    // Callers hold on to the returned reference while deeper calls add more bones, and parents
    // store pointers to them. Bones already in the skeleton must therefore stay at their addresses
    // when one is added.
    ASFData::Bone& bone = found ? *found : m_skeleton.addBone();
    bone.m_children.clear();
    parent.m_children.push_back(&bone);
    bone.m_name = name;

    // A joint's bone runs to its first child joint.
    QX::Matrix4 firstChild;
    // A given childTM, as for a connecting bone, takes precedence. The first child may be an end
    // joint, which is how an imported leaf gets its length back. The matrix is declared outside
    // this block because childTM points to it further down.
    if (!childTM && dofJoint && dofJoint->getNumChildJoints() > 0) {
        firstChild = characterSpaceTM(*dofJoint->getChildJoint(0));
        childTM = &firstChild;
    }
    const IOOptions& options = getExportOptions();
    if (childTM) {
        const QX::Vector3 vector = asfTranslation(*childTM) - asfTranslation(tm);
        // The unconverted length is kept for the division below; only the stored one goes through
        // the export scale. The vector (0, 3, 4) gives length 5 and direction (0, 0.6, 0.8).
        const float length = vector.calcNorm();
        bone.m_length = options.exportLength(length);
        const bool noDirection = std::fabs(vector[0]) <= kZeroBoneComponent &&
                                 std::fabs(vector[1]) <= kZeroBoneComponent &&
                                 std::fabs(vector[2]) <= kZeroBoneComponent;
        bone.m_direction = vector;
        // Joints at the same place would mean a division by zero. X is set to 1 instead, and the
        // other two components keep their near-zero values.
        if (noDirection)
            bone.m_direction[0] = 1.0f;
        else
            bone.m_direction = vector * (1.0f / length);
    } else {
        // A joint without child joints: a bone of no length.
        bone.m_direction = QX::Vector3(1.0f, 0.0f, 0.0f);
        bone.m_length = 0.0f;
    }
    const ASFData::Bone* held = m_heldSkeleton.m_hasData ? m_heldSkeleton.findBone(name) : nullptr;
    bone.m_axis = keptAngles(held ? &held->m_axis : nullptr, held ? held->m_axisOrder : std::string(),
                             options.exportAngle(tm.getRotation().toEulers(kWrittenEulerCode)));
    bone.m_axisOrder = kWrittenAxisOrder;
    // Without a joint, or with one that has no degrees, the dof text is left alone and the default
    // records are not asked for.
    if (dofJoint && dofJoint->getNumDofs() > 0)
        bone.m_dof = makeDofString(*dofJoint, bone.m_dofCount);
    return bone;
}
