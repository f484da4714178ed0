#pragma once

// The folder fileio holds what every format and the movie classes share:
// - `QXFileIO`, the base of every importer and exporter, over the scene's
//   `FileIOInterface`: options stored as "IOOptions" children, what the
//   options dialogs offer (`FileDialogOffers`, given at the format's
//   registration) and export frame rates, the scanned node tree, rig
//   name lists, number formats, the password held in memory only, the
//   character round trip through a private temporary file;
// - the formats' creators, `QXFileIO::createOrClone` and
//   `QXFileIO::registerFormat`, which enters each format with its
//   `FileFormatDescription` (import road, file dialog entries, file
//   versions, the options dialogs' offers) in the `FileFormatCatalog`, the
//   one list the Import command and both file dialogs read;
//   `registerFileIOClasses` makes the calls;
// - channel conversion between a joint's `ChannelValue`s and its local
//   transform, with Euler orders from channel orders, and the per-joint
//   record that keeps exported Euler angles continuous
//   (`AngleContinuityRecord`);
// - the imported motion store (`MotionStore`): per file frame, trees of named
//   local transforms shaped like a character's joint trees
//   (`HierachicalTMObject`); appended frames hold only their transforms, in
//   shared blocks in the first frame's node order, and become trees only
//   when asked for as trees; a file's frames may be held as the values it
//   gives, each node's transform made from them when read
//   (`MotionValueTransform`);
// - the locale-independent reader of a text's numbers that the motion and
//   mesh readers share (`NumberTextReader`, over `std::from_chars`);
// - what a reader parsed of one file, kept with the file's stamp from one
//   step of an import to the next so the file is parsed once
//   (`KeptFileParse`);
// - a character's joints and body parts built from an imported skeleton, and
//   imported motion put onto a character kinematically or through a
//   temporary rig event simulated in a physics world of its own
//   (`QXFileIOSkeleton.cpp`, `QXFileIOTransfer.cpp`);
// - the movie classes: `AVIException`, the video plane's format `AVIIO` with
//   its `AVIFrameReader` (registered by `AVIIO::registerInFactory`, key
//   "AVI"), `VideoExporter` (buffered runs and BMP lists to movies),
//   `VideoImporter` (movies to numbered BMP files), and the AVI tools'
//   controller `VideoGeneratorDialog` with its template and the 3D view's
//   size it asks the shell for (`RenderViewSizeSource`);
// - the one report of a file the program could not write, whichever export,
//   movie, picture or batch job wrote it (`ExportFailureReport`).

#include "base/core/persist/LoadableFromXML.h"
#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/QXException.h"
#include "base/math/Vector3.h"
#include "fileio/AngleContinuityRecord.h"
#include "fileio/ChannelValue.h"
#include "fileio/FileDialogOffers.h"
#include "fileio/FileFormatCatalog.h"
#include "fileio/MotionStore.h"
#include "fileio/NumberFormat.h"
#include "fileio/PasswordableClass.h"
#include "scene/model/services/FileIOInterface.h"
#include "scene/nodes/tree/TransformNode.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

class ObjectNode;

class FrameBufferIterator;

namespace QXData {
class CharacterData;
class DesiredPoseEventData;
class MetaBodyData;
class RelationshipData;
class RigEventData;
class SkeletalJointData;
class StoredJoint;
}

// The base of every importer and exporter. What the scene and the modes
// reach through FileIOInterface (options, lent characters, cursor,
// progress) lives there; this adds what one import or export needs of this
// library: the scanned node tree, the motion store, the angle-continuity
// table, the rig name lists, number formats and the password, and what the
// import and export dialogs offer for it.
//
// A format overrides six functions; the rest it takes as they are, or
// overrides only where it differs from them:
// - `loadCharacterFile`, `loadMotionFile`: read its files into the scene
//   (into what `getImportRequest()` names);
// - `exportFile`: writes one (from what `getExportRequest()` names);
// - `getContentKind`: what Import does with its files;
// - `saveToXML`, `loadFromXML`: its options, under an element named by its
//   `kKey`.
// What its options dialogs offer it states where it is registered.
class QXFileIO : public FileIOInterface, public LoadableFromXML, public GlobalHelpers::PasswordableClass {
public:
    // What scanFile answers.
    static constexpr int kScanDone = 0;
    static constexpr int kNothingToScan = 2;
    static constexpr int kScanFailed = 3;
    // The warning of a text file whose last line has no line feed: the
    // program's files end every line, and one cut short inside its last
    // value, or after a whole record, may still read.
    static constexpr const char* kUnendedLineWarning =
        "the file ends inside this line, without a line feed: it may have been cut short.";
    // What getFrameRates answers when no rate is to be preselected.
    static constexpr int kNoPreselectedRate = -1;
    // The element name of the persistence base.
    static constexpr const char* kElementName = "Element";
    // The temporary character file of roundTripCharacter.
    static constexpr const char* kRoundTripPrefix = "newImport";
    static constexpr const char* kRoundTripSuffix = ".qxc";

    // The start of the cloning error; the bare class name follows.
    static constexpr const char* kCloningError = "Incorrect source type for cloning ";
    // The family's bare class name as the cloning error names it.
    static constexpr const char* kClassName = "QXFileIO";
    // A quarter turn about X turns Z-up data into Y-up and back.
    static constexpr float kUpAxisTurn = 1.5707963705062866f;

    // The bone kinds the skeleton formats pass: an ordinary bone, and bones
    // that turn about one axis only, with the twist or the swing locked.
    static constexpr int kOrdinaryBone = 1;
    static constexpr int kTwistLockedBone = 2;
    static constexpr int kSwingLockedBone = 3;
    // Soft limits sit five degrees inside the hard ones.
    static constexpr float kSoftLimitMargin = 0.0872664600610733f;
    static constexpr float kHardLimitRadius = 1.0f;
    static constexpr float kSoftLimitRadius = 0.99f;
    // The capsule every imported bone gets, and its shapes' file names.
    static constexpr float kBoneRadius = 0.05f;
    static constexpr const char* kInertialShapeName = "inertial";
    static constexpr const char* kCollisionShapeName = "collision";
    // The names of a bone's body part and collision model follow its joint's.
    static constexpr const char* kBodyPartSuffix = "Mass";
    static constexpr const char* kCollisionModelSuffix = "Collision";
    // Below this a bone has no direction of its own and points along X.
    static constexpr float kShortestBone = 1e-6f;
    // The turn between a constraint frame's axes and the body part's.
    static constexpr float kQuarterTurn = 1.5707963705062866f;
    // The progress texts of the two transfers, and the temporary rig event's
    // name.
    static constexpr const char* kTransferText = "Transferring...";
    static constexpr const char* kDynamicTransferText = "Dynamic motion transfer...";
    static constexpr const char* kTransferRigEventName = "autoretarget";
    // The World's state during a dynamic transfer, the character's physics
    // level, and the desired pose's strength.
    static constexpr int kTransferSimulationState = 3;
    static constexpr int kTransferPhysicsLevel = 6;
    static constexpr const char* kTransferPoseStrength = "1";

    // The creator of the format class C: a new C without a source, else a
    // copy of the source, which must be a C (QXException otherwise, and no
    // object is made).
    template <typename C>
    static std::unique_ptr<FileIOInterface> createOrClone(const FileIOInterface* source)
    {
        if (!source)
            return std::make_unique<C>();
        const C* same = dynamic_cast<const C*>(source);
        if (!same)
            throw QXException(std::string(kCloningError) + kClassName);
        return std::make_unique<C>(*same);
    }
    // Enters C under the description's key with its own creator, and the
    // description in FileFormatCatalog, which the Import command and the
    // file dialogs read; recordBase also records the base class for script
    // lookups. A taken key raises DuplicateNameException and enters
    // nothing.
    template <typename C>
    static void registerFormat(const FileFormatDescription& description, bool recordBase = false)
    {
        FileFormatCatalog& catalog = FileFormatCatalog::getInstance();
        if (catalog.find(description.key))
            throw DuplicateNameException("File format", description.key);
        ClassFactory<FileIOInterface>::getInstance().registerClass<C>(description.key, recordBase,
                                                                      &createOrClone<C>);
        FileFormatDescription entered = description;
        entered.exportNeeds = C::kExportNeeds;
        catalog.add(entered, typeid(C));
    }
    // Takes the key's class and description out again (a test's stand-in
    // format); false for a key not registered.
    static bool unregisterFormat(const std::string& key);

    QXFileIO() = default;
    // Copies everything but an external motion store: the characters, the
    // cursor and the progress client are shared with the source.
    QXFileIO(const QXFileIO& other);
    QXFileIO& operator=(const QXFileIO&) = delete;
    ~QXFileIO() override;

    // Persistence: the element given holds the import options and then the
    // export options ("IOOptions" children); the first such child read
    // fills both records, a later one the export record. A format's own
    // element is named by its key, made by the format and handed here.
    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    bool isCompact() const override { return false; }
    std::string getElementName() const override { return kElementName; }

    // Every format reads and writes its own files.
    void loadCharacterFile(const std::string& path) override = 0;
    void loadMotionFile(const std::string& path) override = 0;
    void exportFile(const std::string& path) override = 0;
    // Reads a file ahead of the import dialog (takes, node tree, password
    // state): kScanDone, kNothingToScan or kScanFailed.
    virtual int scanFile(const std::string& path);
    // What a combined format was told the scanned file holds.
    virtual void setContentKind(int) {}
    // The output variant the save dialog's file filter chose.
    virtual void setFileVersion(int) {}
    // Whether the export template is a file of that kind.
    virtual bool usesFBXTemplate() const { return false; }
    virtual bool usesXSITemplate() const { return false; }
    virtual bool usesAMCTemplate() const { return false; }

    // What the import and export dialogs offer for this format: the
    // description it was registered with (FileFormatDescription::dialogs),
    // the defaults for a class not registered.
    virtual FileDialogOffers getDialogOffers() const;
    // The dialogs' questions whose answer follows the files chosen (the
    // Acclaim formats' content and template): the offers' answer unless the
    // format overrides.
    bool canSelectRootNode() const override { return getDialogOffers().selectRootNode; }
    virtual bool canExportCharacterOffset() const { return getDialogOffers().exportCharacterOffset; }
    virtual bool canExportMotionTransfer() const { return getDialogOffers().exportMotionTransfer; }
    virtual bool canEditImportFrameRate() const { return getDialogOffers().editImportFrameRate; }
    virtual bool canImportSpare() const { return getDialogOffers().importSpare; }
    virtual bool canImportCharacterOffset() const { return getDialogOffers().importCharacterOffset; }
    virtual bool canCreateHingeLimits() const { return getDialogOffers().hingeLimits; }
    virtual bool canCreateTwistSwingLimits() const { return getDialogOffers().twistSwingLimits; }
    // Appends the export frame rates offered for a scene rate: each whole
    // rate / d for d from 1 to the rate's half, rounded. Answers the index
    // to preselect, kNoPreselectedRate here.
    virtual int getFrameRates(int rate, std::vector<float>& rates);
    // Whether a take recorded at the take's rate and written at the export
    // rate is resampled, the file playing at a rate of its own; false where
    // the file takes the export rate as it is.
    virtual bool resamplesTakeAt(float, float) const { return false; }
    // 1 character, 2 motion, 3 both, 4 other (the interface's bits).
    int getContentKind() const override = 0;

    // Kept in memory only and never written with the options.
    void setPassword(const std::string& password) override;

    // The character an import builds or an export reads, the one imported
    // motion goes to as well: a target lent anew becomes it. The
    // angle-continuity table is made afresh for its joints.
    void setCharacter(QXData::CharacterData* character);
    QXData::CharacterData* getCharacter() const { return m_character; }
    // Lends this format, a part of the owner, the owner's target and
    // recording cursor, and takes the owner's character as its own.
    void borrowCharacters(const QXFileIO& owner);
    // The character whose joint and body names an import resolves node
    // names against; not owned.
    void setReferenceCharacter(QXData::CharacterData* character) { m_referenceCharacter = character; }
    QXData::CharacterData* getReferenceCharacter() const { return m_referenceCharacter; }
    // The joint name an imported node name stands for: without a reference
    // character the name itself; else the reference joint it names exactly,
    // then in any letter case, then (in any case) once cut at the FBX name
    // marker; with no such joint, the cut name.
    std::string resolveName(const std::string& name) const;

    // A second text beside the creator text, for writers that name both.
    void setExtraText(const std::string& text) { m_extraText = text; }
    const std::string& getExtraText() const { return m_extraText; }
    NumberFormat& getNumberFormat() { return m_numberFormat; }
    const NumberFormat& getNumberFormat() const { return m_numberFormat; }
    // The scanned file's node hierarchy for the import dialog.
    TransformNode& getNodeTree() { return m_nodeTree; }
    // The nodes of the scanned tree the file suggests importing from (not
    // owned; a copy of the object starts without any).
    const std::vector<ObjectNode*>& getPreselectedNodes() const { return m_preselectedNodes; }
    void addPreselectedNode(ObjectNode& node) { m_preselectedNodes.push_back(&node); }
    // Lets go of what the last scan read for the import dialog: the node
    // tree and its preselected nodes.
    virtual void releaseScanData();
    // While false the import dialog offers no frame offset, animation
    // event or simulation events.
    bool getCanApplyMotion() const { return m_canApplyMotion; }
    void setCanApplyMotion(bool on) { m_canApplyMotion = on; }
    // The store imports fill: the external one while set (a combined
    // format shares one store between its parts), else the own one.
    MotionStore& getMotionStore() { return m_externalMotionStore ? *m_externalMotionStore : m_motionStore; }
    void setExternalMotionStore(MotionStore* store) { m_externalMotionStore = store; }

    // Empties the table; with a character, one fresh record for its root
    // joint and, depth first, for every joint below it. A joint met twice
    // raises DuplicateNameException.
    void buildAngleContinuityTable(const QXData::CharacterData* character);
    // The joint's record; null for a joint the table does not hold.
    AngleContinuityRecord* findAngleContinuityRecord(const QXData::StoredJoint* joint);

    // Import: the node's local transform for the frame, from the channel
    // values, into the motion store in use. Channels the file leaves out
    // keep the node's own values unless the values are an offset pose,
    // which then applies to the parent's own transform (or the node's,
    // without a parent). A root is turned Y-up and, for World-frame
    // imports, into the target character's frame. A frame the store lacks
    // raises NotFoundException; a name it lacks stores nothing.
    void setNodeTMFromChannels(const std::vector<ChannelValue>& channels, QXData::StoredJoint& node, int flags,
                               int frame, TransformNode* parent);
    // What setNodeTMFromChannels works out from the node and the channel
    // types alone, kept for a run of frames whose values alone change: the
    // transform the values go into, the Euler order, the place of each
    // rotation value in the Euler triple and the root's turns.
    struct ChannelPlan {
        // The channels' types in the list's order.
        std::vector<int> types;
        QX::Matrix4 base;
        bool offsetPose = false;
        QX::Matrix4 offsetRotation;
        int eulerOrder = 0;
        std::vector<int> anglePlaces;
        bool turnUp = false;
        bool intoCharacterFrame = false;
        QX::Matrix4 characterTM;
    };
    ChannelPlan makeChannelPlan(const std::vector<ChannelValue>& channels, QXData::StoredJoint& node, int flags,
                                TransformNode* parent);
    // The node's local transform from the channels' values, as
    // setNodeTMFromChannels stores it.
    QX::Matrix4 channelTransform(const ChannelPlan& plan, const std::vector<ChannelValue>& channels);
    // The same from the channels' values alone, one per type of the plan,
    // under the import options given.
    static QX::Matrix4 channelTransform(const ChannelPlan& plan, const IOOptions& options, const float* values);
    // Export: the value of every channel in the list (whose types the
    // caller set) from the node's transform at the recording cursor.
    void getChannelsFromNodeTM(QXData::StoredJoint& node, std::vector<ChannelValue>& channels, int flags);
    // Zero channels: translations then rotations for a root joint,
    // rotations only for any other joint.
    static void makeDefaultChannels(const QXData::StoredJoint& node, std::vector<ChannelValue>& channels);
    // The Euler triple unwrapped against the joint's previous one; unchanged
    // for a joint without a record.
    QX::Vector3 makeAnglesContinuous(const QXData::StoredJoint& joint, const QX::Vector3& angles);
    // The place (0-2) of an axis (0 X, 1 Y, 2 Z) in the Euler triple of an
    // order index (0-11, or the aliases 12-20): its place in the order's
    // letters, or the place left over for an axis the order leaves out.
    static int eulerIndexOfAxis(int orderIndex, int axis);
    // The order index of the rotation channels' letters in list order.
    static int rotationOrderOfChannels(const std::vector<ChannelValue>& channels);

    // The dialogs' rig lists. Rig types: those both the character worked on
    // and the reference character of the file have ("n/a" alone without
    // either). Rig groups: the standard group and the groups of the rig
    // type in the character worked on, or in the file's character.
    void updateRigTypeNames(const std::string& referenceFile);
    void updateRigGroupNames(const std::string& rigType);
    void updateRigGroupNamesFromFile(const std::string& rigType, const std::string& referenceFile);
    const std::vector<std::string>& getRigTypeNames() const { return m_rigTypeNames; }
    const std::vector<std::string>& getRigGroupNames() const { return m_rigGroupNames; }

    // True for an existing node that is not published: exporters leave it
    // out and kinematic transfer does not enter it.
    static bool isHiddenNode(const ObjectNode* node);
    // Adds under the parent a plain named node for every child of the
    // source, in order, each filled the same way from its child.
    static void mirrorNodeTree(const ObjectNode& source, ObjectNode& parent);
    // Building a character from an imported skeleton. A new twist-and-swing
    // joint whose limits come from the import options; the caller names it
    // and puts it into the character's tree.
    std::unique_ptr<QXData::SkeletalJointData> makeSkeletalJoint(int kind) const;
    // The body part of one bone from the joint's origin along the bone
    // vector, added to the character; the joint stands in the character's
    // tree with its world transform set at the recording cursor. A taken
    // body-part name raises DuplicateNameException.
    QXData::MetaBodyData& addImportedBone(QXData::RelationshipData& joint, const QX::Vector3& bone, int kind);
    // After a joint tree was built into the character: an ordinary bone from
    // every joint towards its first child joint, parents before children,
    // so a joint with several children gets one body part.
    void addSkeletonBones();
    QXData::MetaBodyData& createBoneSegment(QXData::RelationshipData& joint, const QX::Vector3& direction,
                                           float length, int kind);
    // Turns the joint's constraint frames so that their X axis runs along
    // the direction; nothing for a null joint or one without frames.
    void orientJointFrames(QXData::RelationshipData* joint, const QX::Vector3& direction, int kind);
    QXData::MetaBodyData& createBodyPart(QXData::RelationshipData& joint);

    // Kinematic transfer of the motion store onto the target character at
    // the recording cursor: store frame k lands on buffer frame k from 1 on.
    void transferMotion();
    void transferFrames(QXData::CharacterData& target, FrameBufferIterator& frameBuffer);
    // Where one joint's transferred transform comes from in the store: its
    // own transform in its tree, its local one, or its own in its tree
    // relative to its parent joint's.
    struct TransferStep {
        enum Source { kGlobal, kLocal, kGlobalBelowParent };
        QXData::StoredJoint* joint = nullptr;
        Source source = kLocal;
        QXData::StoredJoint* parent = nullptr;
    };
    // One joint of one frame, then its child joints; hidden joints and
    // their subtrees are left alone. A joint the character worked on lacks
    // raises NotFoundException. Each joint's step is added to the steps,
    // which then transfer any other frame the same way.
    void transferJoint(QXData::StoredJoint& joint, int frame, bool useParent, QXData::CharacterData& target,
                       FrameBufferIterator& frameBuffer, std::vector<TransferStep>& steps);
    void transferStep(const TransferStep& step, int frame, FrameBufferIterator& frameBuffer);
    // Re-aligns the constraint frames of the joint and its descendants to
    // the transferred pose.
    void alignJointFrames(QXData::StoredJoint& joint);
    // Dynamic transfer with the export options (what the modes and the
    // animation event call).
    void dynamicMotionTransfer(QXData::CharacterData& target, QXData::CharacterData& reference,
                               FrameBufferIterator& targetCursor, FrameBufferIterator& referenceCursor) override;
    // The target follows the source's recorded motion through a temporary
    // rig event and physics; the simulated frames are recorded at the
    // target cursor. The World's state and cursors, the target's physics
    // level and runtime and the physics world are as before afterwards, also
    // when the run throws. Answers 0: the rig event's tear-down gives back
    // nothing.
    int dynamicMotionTransfer(QXData::CharacterData& target, QXData::CharacterData& source,
                              FrameBufferIterator& targetCursor, FrameBufferIterator& sourceCursor,
                              const IOOptions& options);

    // Saves the character worked on and loads it back, through a private
    // file of a unique name in the user's temporary folder that is removed
    // afterwards. Errors of the save or the load pass on; without a
    // character nothing happens.
    void roundTripCharacter();

    // What a motion export needs before it touches its file. Joints: the
    // character's root has joints below it (a format that writes a
    // hierarchy cannot write a root alone). Recorded: the cursor's buffer
    // holds a frame after the starting one.
    using ExportNeeds = FileFormatDescription::ExportNeeds;
    // A format that exports motion names its needs in a kExportNeeds of its
    // own, which registerFormat enters in its description; this one is for
    // the formats that write no motion.
    static constexpr ExportNeeds kExportNeeds = ExportNeeds::Nothing;
    // Refuses, with a QXException naming the file and what is missing, an
    // export of the character lent that would write no motion: no
    // character, no joints below its root when asked, or nothing recorded.
    // Nothing is written then, and a file already there stays.
    void requireRecordedMotion(const std::string& path, const char* formatName, ExportNeeds needs) const;
    static constexpr const char* kNotWrittenText = " was not written: ";
    static constexpr const char* kNoCharacterToWrite = "there is no character to export.";
    static constexpr const char* kNoJointsToWrite = " has no joints below its root to export.";
    static constexpr const char* kNothingRecorded =
        "nothing has been recorded yet. Simulate (Ctrl+Space) to record motion, then export it.";

protected:
    void makeTargetState(QXData::CharacterData* target) override { setCharacter(target); }

    // Adds the warning kUnendedLineWarning to the check running now when the file ends so.
    void warnOfUnendedLastLine(const std::string& path);

    // Progress, skipped while no client is set.
    void reportStep();
    void reportPosition(int position);
    void reportRange(int min, int max);
    void reportMessage(const std::string& text);
    void reportAdvance(int amount, const std::string& text);

    const std::string& getPassword() const { return m_password; }

    // The temporary events of a dynamic transfer, spanning that many frames.
    virtual std::unique_ptr<QXData::RigEventData> makeTransferRigEvent(int frames) const;
    virtual std::unique_ptr<QXData::DesiredPoseEventData> makeTransferPoseEvent(int frames) const;
    void clearPassword();

private:
    std::string m_extraText;
    std::string m_password;
    TransformNode m_nodeTree;
    std::vector<ObjectNode*> m_preselectedNodes;
    NumberFormat m_numberFormat;
    QXData::CharacterData* m_character = nullptr;
    QXData::CharacterData* m_referenceCharacter = nullptr;
    bool m_canApplyMotion = true;
    MotionStore m_motionStore;
    MotionStore* m_externalMotionStore = nullptr;
    // Sorted by the joint's address.
    std::vector<std::pair<const QXData::StoredJoint*, AngleContinuityRecord>> m_angleContinuity;
    std::vector<std::string> m_rigTypeNames;
    std::vector<std::string> m_rigGroupNames;
};
