#pragma once

#include "base/math/Matrix3.h"
#include "fileio/KeptFileParse.h"
#include "fileio/QXFileIO.h"
#include "fileio/formats/FBXIOException.h"
#include "fileio/formats/Vector3KeyList.h"
#include "platform/fbx/FbxCurveNode.h"
#include "platform/fbx/FbxScene.h"
#include "platform/fbx/FbxTime.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::fbx {
class FbxTakeNode;
}

namespace QXData {
class RelationshipData;
}

// FBX files: a skeleton read into a physical character, one take's motion
// sampled into the frame buffer, and characters, the environment and their
// buffered motion written as FBX 6.0 or 5.0, ASCII or binary, alone or into
// a template file. Every file goes through our FBX layer. Each operation
// opens its own session (a scene, with the imported file made read-only
// while it lasts) and closes it on every way out; the scene a check, scan
// or character import read is kept for the next step of the import of the
// file unchanged.
class FBXIO : public QXFileIO {
public:
    static constexpr const char* kKey = "FBX";
    // Writes a hierarchy: a character written alone needs joints below its root.
    static constexpr ExportNeeds kExportNeeds = ExportNeeds::JointsAndRecorded;
    // setFileVersion's choices.
    static constexpr int kFileVersion60 = 1;
    static constexpr int kFileVersion50 = 2;
    // Files before this major hold no pre- or post-rotation worth reading.
    static constexpr int kFirstMajorWithPreRotation = 6;
    // What scanFile answers for a protected file (else kScanDone).
    static constexpr int kScanProtected = 1;
    static constexpr const char* kTakeName = "kestrovaTake";
    // The environment's root node while it is written.
    static constexpr const char* kEnvironmentRootName = "BackgroundRoot";
    // Between a body part's name and its collision model's in shape nodes.
    static constexpr const char* kShapeNameSeparator = ":";
    // The export frame rates offered, highest first: every rate a file
    // stores as a time mode of its own, in both versions.
    static constexpr float kExportFrameRates[] = {120.0f, 100.0f, 60.0f, 50.0f, 48.0f,
                                                  30.0f,  29.97f, 25.0f, 24.0f};
    static constexpr float kNtscRate = 29.97f;
    static constexpr float kDefaultExportFrameRate = 60.0f;
    // Outline divisions of shapes written as NURBS surfaces.
    static constexpr int kShapeRings = 29;
    static constexpr int kShapeSegments = 30;
    // A box is written as six quadrilaterals of its first eight outline points.
    static constexpr int kBoxCorners = 8;
    static constexpr int kNurbsOrder = 4;
    // Sampling of a take starts this much of a frame after each key time.
    static constexpr double kSampleLead = 0.001;

    static constexpr const char* kImportProgressText = "Importing FBX file...";
    static constexpr const char* kExportProgressText = "Exporting FBX file...";
    static constexpr const char* kManagerError = "Unable to create the FBX manager.";
    static constexpr const char* kProtectedError = "This file is password protected. Please remove password and try again.";
    static constexpr const char* kLoadErrorPrefix = "FBX Load Error: ";
    static constexpr const char* kSkeletonError = "Error parsing FBX Skeleton.";
    static constexpr const char* kNoTimeRangeLine =
        "Error: Time Range has not been loaded properly. Defaulting to a single frame";

    FBXIO();
    // The factory's copy: the source's options and lent objects, everything
    // of this class as in a new object.
    FBXIO(const FBXIO& other);
    ~FBXIO() override;

    void saveToXML(AdvXMLParser::Element& parent) const override;
    void loadFromXML(AdvXMLParser::Element& element) override;

    // The character lent as target is rebuilt from the skeleton below the
    // import options' root node.
    void loadCharacterFile(const std::string& fileName) override;
    // The chosen take, frame by frame, onto the target's joints from buffer
    // frame 1 on; reads the joints the last character import built.
    void loadMotionFile(const std::string& fileName) override;
    // Refuses, before an import changes anything, a file the scene reader
    // refuses, with the import's message. The scene read is kept for the
    // scan, the character and the motion import of the file unchanged.
    void checkFileContent(const std::string& fileName, bool characterSelected) override;
    // Raises FBXIOException when the file cannot be written.
    void exportFile(const std::string& fileName) override;
    // Takes, version and node tree of the file; kScanProtected for a
    // protected file, else kScanDone.
    int scanFile(const std::string& fileName) override;
    // How many times this object has read a file's scene for a check, a
    // scan or an import.
    int getSceneReads() const { return m_keptScene.getParses(); }
    void setFileVersion(int version) override { m_fileVersion = version; }
    int getFileVersion() const { return m_fileVersion; }
    // The major version of the last scanned file; 0 before any scan.
    int getFileMajorVersion() const { return m_fileMajorVersion; }
    // Appends kExportFrameRates; answers the index of the first that is not
    // above the export frame rate (the last when all are).
    int getFrameRates(int rate, std::vector<float>& rates) override;
    // The scene time mode written for a frame rate.
    static platform::fbx::FbxTimeMode timeModeForRate(float rate);
    // Whether a take recorded at the take's rate is resampled when written
    // at the export rate: the file's frames, at the rate of the export
    // rate's time mode, fall elsewhere than the take's.
    static bool resamplesTake(float takeRate, float exportRate);
    bool resamplesTakeAt(float takeRate, float exportRate) const override
    {
        return resamplesTake(takeRate, exportRate);
    }
    // Rates closer than this share their frames.
    static constexpr double kSameRateTolerance = 1e-3;

    bool usesFBXTemplate() const override { return true; }
    int getContentKind() const override { return kCharacterContent | kMotionContent; }

    // The scene's root chosen reads the whole skeleton, from its root: the
    // character read is the one imported, no branch of it.
    bool readsFromRootNode() const override;
    bool offersSingleNodeImport() const override { return readsFromRootNode(); }

private:
    using FbxNode = platform::fbx::FbxNode;
    using FbxTakeNode = platform::fbx::FbxTakeNode;
    using FbxInterpolation = platform::fbx::FbxInterpolation;

    // Sessions.
    bool createManager(const std::string& fileName);
    void destroyManager();
    bool importScene(const std::string& fileName);
    // The scene of the file a check, scan or import reads: the one the step
    // before kept of the file as it is now, else loaded.
    void takeReadScene(const std::string& fileName);
    // Keeps the scene for the next step of the import.
    void keepReadScene(const std::string& fileName);
    // The file's scene; FBXIOException with the import's message when it
    // cannot be read.
    std::unique_ptr<platform::fbx::FbxScene> loadScene(const std::string& fileName) const;
    bool exportScene(const std::string& fileName);
    void writeFile(const std::string& fileName);
    void selectImportTake();
    bool usesTemplate() const;

    // Scan and import.
    void resetNodeTree();
    static void buildNodeTree(ObjectNode& treeNode, const FbxNode& node);
    FbxNode* findNode(const std::string& name) const;
    FbxNode* findChildNode(const FbxNode& node, const std::string& name) const;
    static void setCurveInterpolation(FbxTakeNode& take, FbxInterpolation translation, FbxInterpolation rotation);
    // The last key of each of the six transform curves takes the
    // interpolation.
    static void setLastKeyInterpolation(FbxTakeNode& take, FbxInterpolation interpolation);
    bool buildCharacter();
    bool buildJoint(QXData::RelationshipData& joint, FbxNode& node);
    // A node's post- and pre-rotation as matrices, which turn every sample
    // of its rotation in FBX 6 files.
    struct NodeRotations {
        QX::Matrix3 post;
        QX::Matrix3 pre;
    };
    NodeRotations nodeRotations(const FbxNode& node) const;
    // Where a take sampled frame by frame found its curves' keys last, so
    // that each sample's searches start there (see FbxCurve::evaluate).
    struct SampleHints {
        platform::fbx::FbxCurveNode::Hints rotationKeys{};
        platform::fbx::FbxCurveNode::Hints rotationAtNext{};
        platform::fbx::FbxCurveNode::Hints rotationAtLast{};
        platform::fbx::FbxCurveNode::Hints translation{};
    };
    // The node's rotation at the time; `rotations` are the node's, made
    // once for a take, or made here when none are given; `hints` those of a
    // sampling in time order.
    QX::Vector3 sampleRotation(const FbxNode& node, const FbxTakeNode& take, platform::fbx::FbxTime time,
                               const NodeRotations* rotations = nullptr, SampleHints* hints = nullptr);
    QX::Vector3 sampleTranslation(const FbxTakeNode& take, platform::fbx::FbxTime time,
                                  SampleHints* hints = nullptr) const;
    QX::Vector3 nodeRotationProperty(const FbxNode& node, bool post) const;
    bool accumulateParentTransforms(FbxNode& node, QX::Matrix4& matrix, const std::string& stopName);
    void correctImportedRoot(FbxNode& node, QX::Matrix4& tm);
    void readJointMotion(QXData::StoredJoint& joint, FbxNode& node, bool isStart);
    // A node's joint in the target and its children's joints in the
    // character, found on a motion import's first frame: found anew for
    // every frame, their names cost a long take more than its keys.
    struct NodeJoints {
        QXData::StoredJoint* match = nullptr;
        std::vector<std::pair<QXData::StoredJoint*, FbxNode*>> children;
        NodeRotations rotations;
        SampleHints hints;
    };
    NodeJoints& nodeJoints(FbxNode& node);

    // Export.
    bool prepareExport();
    void createExportNodes();
    void createEnvironmentNodes();
    bool createExportNode(QXData::StoredJoint& joint, FbxNode& parentNode, bool isRoot, bool isSkeleton);
    void createBodyNodes(QXData::StoredJoint& joint, FbxNode& node);
    void setNodeDefaultTransform(const QX::Matrix4& m, FbxNode& node) const;
    static void makeNurbsShape(const std::vector<QX::Vector3>& points, FbxNode& node, int vCount, int uCount,
                               bool closedAlongV);
    static void makeBoxShape(const std::vector<QX::Vector3>& points, FbxNode& node);
    FbxNode* findSkeletonRoot() const;
    void setSceneTimeMode();
    void writeAnimation();
    // The keys of a take whose rate the file does not play at, resampled
    // to the file's rate; the function writes one frame's keys.
    void writeResampledFrames(float takeRate, const std::function<void()>& writeFrameKeys);
    bool writeSubtreeKeys(QXData::StoredJoint* joint, FbxNode* node, bool isSkeleton);
    void writeNodeKeys(QXData::StoredJoint& joint, FbxNode& node);
    // The transform the joint's keys hold at the cursor's frame: the
    // export transform, turned for a Z-up file, rotation from its
    // quaternion.
    QX::Matrix4 keyTransform(QXData::StoredJoint& joint);
    std::string exportNodeName(QXData::StoredJoint& joint, bool isSkeleton) const;
    QX::Matrix4 exportTransform(QXData::StoredJoint& joint);

    std::unique_ptr<platform::fbx::FbxScene> m_scene;
    // The scene the last check, scan or character import read, until the
    // next step of the import takes it: one file's at most, let go by the
    // motion import, a character import without motion and an export.
    KeptFileParse<platform::fbx::FbxScene> m_keptScene;
    std::string m_protectedPath;
    bool m_madeReadOnly = false;
    platform::fbx::FbxTime m_sampleTime;
    int m_fileVersion = kFileVersion60;
    int m_fileMajorVersion = 0;
    std::string m_takeName = kTakeName;
    // The last scanned file's scene root, the node tree's root.
    std::string m_sceneRootName;
    int m_exportFrameIndex = 0;
    // How many frames the export writes: each curve's keys.
    std::size_t m_exportFrames = 0;
    // The rate the keys' times count frames in: the take's, or the file's
    // when the take is resampled.
    double m_keyRate = 0.0;
    // Resampling: a written frame between two of the take's is the later
    // one's transforms blended with the earlier one's, taken first, by the
    // fraction (0 writes the take's frame as it is).
    bool m_takingEarlierFrame = false;
    float m_blend = 0.0f;
    std::unordered_map<const QXData::StoredJoint*, QX::Matrix4> m_earlierTransforms;
    QXData::CharacterData* m_environment = nullptr;
    std::vector<QXData::RelationshipData*> m_rootJoints;
    // The motion import's NodeJoints, by node; cleared as it starts.
    std::unordered_map<const FbxNode*, NodeJoints> m_nodeJoints;
    // The keys sampleRotation interpolates between, kept for their room.
    Vector3KeyList m_rotationKeys;
};
