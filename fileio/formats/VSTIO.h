#pragma once

#include "base/core/containers/SearchableMap.h"
#include "fileio/QXFileIO.h"

#include <string>
#include <vector>

namespace AdvXMLParser {
class Element;
}

namespace QXData {
class RelationshipData;
}

// Vicon skeleton templates (.vst, .vsk): an XML tree of segments, each
// placed relative to its parent by a position and a helical orientation
// whose numbers may name the template's parameters. The scan fills the node
// tree with the segments; the import builds the chosen character from the
// segment picked in the import dialog down, one joint per segment, and
// gives every joint with children a bone. Nothing is exported.
class VSTIO : public QXFileIO {
public:
    static constexpr const char* kKey = "VST";
    // The file's vocabulary.
    static constexpr const char* kParametersTag = "Parameters";
    static constexpr const char* kSkeletonTag = "Skeleton";
    static constexpr const char* kSegmentTag = "Segment";
    static constexpr const char* kNameAttribute = "NAME";
    static constexpr const char* kValueAttribute = "VALUE";
    static constexpr const char* kPositionAttribute = "POSITION";
    static constexpr const char* kOrientationAttribute = "ORIENTATION";
    // The node tree's root after a scan.
    static constexpr const char* kTreeRootName = "Skeleton";
    static constexpr const char* kNoSkeletonLine = "VSTIO::loadFromXML: Skeleton node not found.";
    // The display name a character has while it is built.
    static constexpr const char* kBuildDisplayName = "Vicon Character";
    // Positions and orientations are three numbers.
    static constexpr int kTokenCount = 3;
    static constexpr float kExportFrameRate = 60.0f;

    VSTIO();
    VSTIO(const VSTIO& other) = default;
    // The option defaults the Vicon formats share: millimetres and radians,
    // the file Z up, no animation event; exported at 60 frames a second in
    // binary.
    static void setViconDefaults(QXFileIO& io);
    ~VSTIO() override;

    int getContentKind() const override { return kCharacterContent; }
    // The user picks the segment the character starts from (the registered
    // offers select the root node); the reader builds from it, and
    // importing that node alone is a choice.
    bool readsFromRootNode() const override { return true; }
    bool offersSingleNodeImport() const override { return true; }

    void saveToXML(AdvXMLParser::Element& parent) const override;
    void loadFromXML(AdvXMLParser::Element& element) override;

    // Empties the chosen character and builds it from the file, from the
    // segment named by the import options' root node name down. A root that
    // names no segment is refused (checkFileContent) before the character is
    // emptied. Errors of the XML layer and repeated parameter or segment
    // names throw; the character may then be partly built.
    void loadCharacterFile(const std::string& path) override;
    // Refuses a root node name that names none of the file's segments (the
    // scan's "Skeleton" top among them): the build would leave the character
    // empty. Warns of each segment token that names no parameter and is no
    // number: a parameter's name damaged, which reads as 0.
    void checkFileContent(const std::string& path, bool characterSelected) override;
    // A template holds no motion, and nothing is written.
    void loadMotionFile(const std::string&) override {}
    void exportFile(const std::string&) override {}
    // Fills the node tree with the file's segments, the first of them
    // preselected as the root; kScanDone unless the XML layer throws.
    int scanFile(const std::string& path) override;

    // The two passes over the document's root element, and the check of
    // the segments' tokens.
    void scanFromXML(AdvXMLParser::Element& root);
    void buildCharacterFromXML(AdvXMLParser::Element& root);
    void checkTokensFromXML(AdvXMLParser::Element& root);

    // A parameter's value, the negated value of the parameter named by the
    // token without its first character, or the token's leading number (0
    // when there is none, and for an empty token).
    float evaluateToken(const std::string& token) const;
    // The first three words of the value, split at runs of white space;
    // fewer when the value has fewer.
    static std::vector<std::string> splitTokens(const std::string& value);
    // Three evaluated tokens; missing ones read as 0.
    QX::Vector3 evaluateTriple(const std::string& value) const;
    const SearchableMap<float>& getParameters() const { return m_parameters; }

private:
    void scanSegments(AdvXMLParser::Element& element, TransformNode& node);
    void readParameters(AdvXMLParser::Element& root);
    static AdvXMLParser::Element* findSegmentByName(AdvXMLParser::Element& element, const std::string& name);
    void buildJointTree(AdvXMLParser::Element& element, QXData::RelationshipData& joint);
    void createSegmentJoint(AdvXMLParser::Element& segment, QXData::RelationshipData& parent);
    void readSegmentPose(QXData::RelationshipData& joint, const AdvXMLParser::Element& segment);
    void placeRoot(QXData::RelationshipData& root, const AdvXMLParser::Element& start);
    QX::Matrix4 accumulateParentTransforms(const AdvXMLParser::Element& start) const;
    void buildBones(QXData::RelationshipData& root);
    void checkSegmentTokens(const AdvXMLParser::Element& element);
    // The refusal of a root that names no segment.
    void checkRootSegment(const std::string& path);

    SearchableMap<float> m_parameters;
    // The file the check reads, which its warnings name.
    std::string m_checkedPath;
};
