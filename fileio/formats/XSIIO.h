#pragma once

#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "fileio/KeptFileParse.h"
#include "fileio/QXFileIO.h"
#include "platform/xsi/FCurveSampler.h"
#include "platform/xsi/Model.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::xsi {
class Scene;
}

namespace QXData {
class CharacterData;
class RelationshipData;
class StoredJoint;
}

// dotXSI scene files: a model hierarchy with its IK chains read into a
// physical character, the function curves sampled into the frame buffer,
// and characters and the environment written as null models and IK chains
// with linear curves, alone or into a template file. Every file goes through
// our dotXSI layer, in a scene each read or export makes and lets go of at
// its end; the scene a check, scan or character import read is kept for the
// next step of the import of the file unchanged.
class XSIIO : public QXFileIO {
public:
    static constexpr const char* kKey = "XSI";
    // Writes a hierarchy: a character written alone needs joints below its root.
    static constexpr ExportNeeds kExportNeeds = ExportNeeds::JointsAndRecorded;
    // After the file's name: a motion import finds no range or rate.
    static constexpr const char* kNoSceneInfoText =
        ": the file holds no scene information (no animation range or frame rate).";
    // A joint's IK role (RelationshipData::getJointIKType).
    static constexpr int kNoIK = 0;
    static constexpr int kIKRoot = 1;
    static constexpr int kIKJoint = 2;
    static constexpr int kIKEffector = 3;
    // An IK chain holds at least a root, one joint and an effector.
    static constexpr int kShortestChain = 3;
    // The solver every exported IK joint gets.
    static constexpr int kExportSolverType = 0;
    // Curves are read this far after each frame, so a key on the frame counts.
    static constexpr float kSampleLead = 0.0001f;
    // Scales this close to 1 (or translations' divisors this close to 0)
    // count as 1 (or as no scale at all).
    static constexpr float kScaleTolerance = 1e-6f;
    // The Euler order of every transform read or written.
    static constexpr int kEulerOrder = 0;
    // The export frame rate of a new object.
    static constexpr float kDefaultExportFrameRate = 60.0f;

    XSIIO();
    // The factory's copy: the source's options and lent objects; the scenes,
    // the export file, the frame index and the sample frame as in a new one.
    XSIIO(const XSIIO& other);
    ~XSIIO() override;

    void saveToXML(AdvXMLParser::Element& parent) const override;
    void loadFromXML(AdvXMLParser::Element& element) override;

    // The character lent as target is rebuilt from the models below the
    // import options' root node. A file that cannot be read raises
    // IOException and leaves the character as it was.
    void loadCharacterFile(const std::string& fileName) override;
    // The scene's range, its first and last frames included, frame by frame
    // onto the target's joints from buffer frame 1 on; the buffer takes the
    // file's frame rate.
    void loadMotionFile(const std::string& fileName) override;
    // Refuses, before an import changes anything, a file the scene reader
    // refuses, and, when motion is imported, one without scene information,
    // with the import's messages. The scene read is kept for the scan, the
    // character and the motion import of the file unchanged.
    void checkFileContent(const std::string& fileName, bool characterSelected) override;
    // Writes the characters and the environment the export options choose;
    // IOException with the layer's text when the template or the file
    // cannot be read or written.
    void exportFile(const std::string& fileName) override;
    // Units and node tree of the file; kScanDone.
    int scanFile(const std::string& fileName) override;
    // How many times this object has read a file's scene for a check, a
    // scan or an import.
    int getSceneReads() const { return m_keptScene.getParses(); }

    bool usesXSITemplate() const override { return true; }
    int getContentKind() const override { return kCharacterContent | kMotionContent; }

    // A model's full name, with the name given to an unnamed one.
    static std::string fullName(const platform::xsi::Model& model);
    // The part of a full name after its last "."; the name itself without one.
    static std::string shortName(const std::string& fullName);

    const std::string& getExportFileName() const { return m_exportFileName; }
    int getExportFrameIndex() const { return m_exportFrameIndex; }
    float getSampleFrame() const { return m_sampleFrame; }

private:
    using Model = platform::xsi::Model;
    // The samplers of the curves a motion import has read, by curve.
    using CurveSamplers = std::unordered_map<const platform::xsi::Template*, platform::xsi::FCurveSampler>;
    // What a model's motion is read from, found on the take's first frame:
    // its joint, its transform's values and the curves that key them, in
    // the transform's order. Found anew for every frame they cost a long
    // take more than its keys.
    struct ModelMotion {
        struct Curve {
            platform::xsi::FCurveSampler* sampler = nullptr;
            bool isTranslation = false;
            int axis = 0;
        };
        QXData::RelationshipData* joint = nullptr;
        bool hasTransform = false;
        QX::Vector3 translation;
        QX::Vector3 rotation;
        QX::Vector3 scale;
        bool hasTranslation = false;
        bool hasRotation = false;
        std::vector<Curve> curves;
        std::vector<Model> children;
    };
    using ModelMotions = std::unordered_map<const platform::xsi::Template*, ModelMotion>;

    // Import.
    // The scene of the file a check, scan or import reads: the one the step
    // before kept of the file as it is now, else read whole; IOException
    // with the layer's text when it cannot be read.
    void takeReadScene(const std::string& fileName);
    // Keeps the scene for the next step of the import.
    void keepReadScene(const std::string& fileName);
    void readUnits();
    void resetNodeTree();
    void buildNodeTree(ObjectNode& treeNode, const Model& model);
    Model findStartModel() const;
    QX::Vector3 inheritedScale(const Model& model) const;
    QX::Matrix4 modelMatrix(const Model& model) const;
    void setUpJoint(QXData::RelationshipData& joint, const Model& model);
    void setJointTransform(QXData::RelationshipData& joint, const Model& model);
    void correctEffector(QXData::RelationshipData& joint, const Model& model);
    void handleRoot(QXData::RelationshipData& joint, const Model& model);
    void buildJointTree(QXData::RelationshipData& parent, const Model& model);
    QXData::RelationshipData& createJoint(QXData::RelationshipData& parent, const Model& model);
    const ModelMotion& modelMotion(const Model& model, CurveSamplers& samplers, ModelMotions& motions);
    void readModelMotion(const Model& model, CurveSamplers& samplers, ModelMotions& motions);

    // Export.
    bool usesTemplate() const;
    void writeHeader();
    QXData::CharacterData* findEnvironment() const;
    std::vector<QXData::CharacterData*> exportedCharacters() const;
    void createModels();
    void createJointModels(QXData::StoredJoint* joint, Model parent, bool visible, bool plain);
    void createChain(QXData::RelationshipData& root, const std::vector<QXData::RelationshipData*>& chain,
                     Model parent, bool visible);
    void finishModel(Model model, QXData::StoredJoint& joint, bool visible);
    void setModelTransform(Model model, QXData::StoredJoint& joint);
    void createCurves(Model model) const;
    void writeKeys(bool withTemplate);
    void visitJointKeys(QXData::StoredJoint* joint);
    void visitTemplateModel(const Model& model);
    void writeKey(const Model& model, QXData::StoredJoint* joint, bool withTemplate);
    QX::Vector3 toFileAngles(const QX::Vector3& radians) const;

    // The scene of the read or export under way; none between them.
    std::unique_ptr<platform::xsi::Scene> m_xsiScene;
    // The scene the last check, scan or character import read, until the
    // next step of the import takes it: one file's at most, let go by the
    // motion import, a character import without motion and an export.
    KeptFileParse<platform::xsi::Scene> m_keptScene;
    std::string m_exportFileName;
    int m_exportFrameIndex = 0;
    float m_sampleFrame = 0.0f;
};
