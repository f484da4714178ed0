/*
 * Turns a Vicon skeleton template, an XML tree of nested segments, into a tree of names to choose
 * from, a set of warnings about its tokens, or joints and bones on the current character. The
 * path-taking methods hand a VSTParser this object and a mode; the FromXML methods then work on
 * the parsed root element. Parameters must be read before a token is evaluated, since a segment's
 * position or orientation may name one instead of giving a number. A build writes each segment's
 * pose relative to its parent, at the import request's cursor, and derives the bones last from the
 * finished joint tree.
 */
#include "fileio/formats/VSTIO.h"

#include "base/core/errors/QXException.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/util/PathUtils.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/NodeContainer.h"
#include "fileio/IOVocabulary.h"
#include "fileio/NumberTextReader.h"
#include "fileio/formats/VSTParser.h"
#include "fileio/formats/ViconRotation.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "scene/model/characters/CharacterData.h"

#include <memory>
#include <sstream>
#include <utility>

namespace {

using AdvXMLParser::Element;
using AdvXMLParser::ElementIterator;

bool isViconSegment(const Element& element)
{
    return element.getName() == VSTIO::kSegmentTag;
}

// A token that is one number, whole: "12.5", not "12.5x".
bool viconWholeNumber(const std::string& token)
{
    NumberTextReader number(token);
    float value = 0.0f;
    return number.readFloat(value) && number.atEnd();
}

// Looks at immediate children only. createSegmentJoint uses the answer to decide between a moving
// skeletal joint and an end joint.
bool hasDirectChildSegment(const Element& element)
{
    for (ElementIterator it(element); !it.atEnd(); ++it) {
        if (isViconSegment(*it))
            return true;
    }
    return false;
}

// The translation row of a transform.
QX::Vector3 viconTranslation(const QX::Matrix4& m)
{
    return QX::Vector3(m(3, 0), m(3, 1), m(3, 2));
}

// Writes the fourth row alone, so a rotation already in the upper rows stays as it is.
void setViconTranslation(QX::Matrix4& m, const QX::Vector3& position)
{
    for (int axis = 0; axis < 3; ++axis)
        m(3, axis) = position[axis];
    m(3, 3) = 1.0f;
}

// Searches depth first below the node. The node's own name is not compared, so the title given to
// the top of the scan tree cannot pass for a segment.
bool hasSegmentNamed(const ObjectNode& node, const std::string& name)
{
    for (ObjectNode* child : node.getChildren())
        if (child && (child->getName() == name || hasSegmentNamed(*child, name)))
            return true;
    return false;
}

// The cast gives null both for a character without a root and for a root of another type, so one
// test refuses both.
QXData::RelationshipData& viconRootJoint(QXData::CharacterData& character)
{
    auto* root = dynamic_cast<QXData::RelationshipData*>(character.getRoot());
    if (!root)
        throw QXException("The character " + character.getName() + " has no root joint to build the skeleton on.");
    return *root;
}

} // namespace

VSTIO::VSTIO()
{
    setViconDefaults(*this);
}

void VSTIO::setViconDefaults(QXFileIO& io)
{
    IOOptions& options = io.getImportOptions();
    options.scale = 1.0f;
    options.massScale = 1.0f;
    options.angleUnit = IOOptions::kAngleRadians;
    options.distanceUnit = IOOptions::kDistanceMillimetres;
    options.isYUp = false;
    options.mustCreateAnimEvent = false;
    // Copied after the import options are set, so both directions share units, scales and up axis;
    // just the frame rate and the ASCII flag are set apart.
    IOOptions exportOptions = options;
    exportOptions.frameRate = kExportFrameRate;
    exportOptions.useAscii = false;
    io.setExportOptions(exportOptions);
}

VSTIO::~VSTIO()
{
    m_parameters.clear();
}

void VSTIO::saveToXML(AdvXMLParser::Element& parent) const
{
    // The name resolves to VSTIO's own constant even when the object is a VSKIO, whose kKey merely
    // hides it. That is how both classes come to store their options under one element name.
    saveOptions(parent.getOrAddElement(kKey));
}

void VSTIO::loadFromXML(AdvXMLParser::Element& element)
{
    loadFromElement(element);
}

int VSTIO::scanFile(const std::string& path)
{
    VSTParser parser(*this, VSTParser::kScanMode);
    parser.load(path);
    return kScanDone;
}

void VSTIO::checkFileContent(const std::string& path, bool)
{
    // The root check goes first: when the chosen segment is missing, it throws before the token
    // check adds a warning.
    checkRootSegment(path);
    // Must be set before the parse, because checkSegmentTokens puts this path into its warnings.
    m_checkedPath = path;
    VSTParser parser(*this, VSTParser::kCheckMode);
    parser.load(path);
}

void VSTIO::checkRootSegment(const std::string& path)
{
    // The scan is run for its side effect: it refills the node tree that the search below reads.
    // That tree holds segments alone, so another element of the same name does not satisfy the
    // check.
    scanFile(path);
    const std::string& root = getImportOptions().rootNodeName;
    if (!hasSegmentNamed(getNodeTree(), root))
        throw QXException("The VST file " + path + " has no segment named \"" + root +
                          "\" to build the character from: choose one of its segments as the root.");
}

void VSTIO::checkTokensFromXML(AdvXMLParser::Element& root)
{
    // Parameters left from an earlier file would otherwise let this file's unknown names pass.
    m_parameters.clear();
    readParameters(root);
    checkSegmentTokens(root);
}

void VSTIO::checkSegmentTokens(const AdvXMLParser::Element& element)
{
    if (isViconSegment(element)) {
        for (const char* attribute : {kPositionAttribute, kOrientationAttribute})
            for (const std::string& token : splitTokens(element.getAttribute(attribute).getValue())) {
                // Accepts what evaluateToken can resolve with certainty: a parameter name, a
                // parameter name behind one leading character, or a whole number. With a parameter
                // "Leg", both "Leg" and "-Leg" pass. The size test keeps a one-character token
                // from looking up an empty name.
                if (m_parameters.find(token) || (token.size() > 1 && m_parameters.find(token.substr(1))) ||
                    viconWholeNumber(token))
                    continue;
                std::ostringstream value;
                // The same evaluation serves the build, so the warning quotes the value the joint
                // will really get. The token is reported, not refused.
                value << evaluateToken(token);
                addImportWarning({m_checkedPath, element.getSourcePosition().startLine,
                                  "the segment \"" + element.getAttribute(kNameAttribute).getValue() + "\" gives " +
                                      attribute + " the token \"" + token +
                                      "\", which names no parameter of the file and is no number; it reads as " +
                                      value.str()});
            }
    }
    for (ElementIterator it(element); !it.atEnd(); ++it)
        checkSegmentTokens(*it);
}

void VSTIO::loadCharacterFile(const std::string& path)
{
    QXData::CharacterData* character = getCharacter();
    if (!character)
        throw QXException("There is no character to import " + path + " into.");
    // Comes before the reset, so a file without the chosen root segment throws while the character
    // still has its old content.
    checkRootSegment(path);
    character->reset();
    character->setName(IOVocabulary::kImportedCharacterName);
    character->setDisplayName(kBuildDisplayName);
    VSTParser parser(*this, VSTParser::kBuildMode);
    parser.load(path);
    // The character's setter turns dots into underscores and numbers a
    // name another character shows.
    character->setDisplayName(getFileNameWithExtension(path));
}

void VSTIO::scanFromXML(AdvXMLParser::Element& root)
{
    // The preselection points into the tree, so both go together.
    releaseScanData();
    TransformNode& tree = getNodeTree();
    const Element& skeleton = root.getElement(kSkeletonTag);
    // Without a skeleton element the scan prints a line and leaves no segments in the tree;
    // scanFile still reports kScanDone, and it is checkRootSegment that then refuses the import.
    if (AdvXMLParser::XMLNode::isNull(skeleton)) {
        printConsoleLine(kNoSkeletonLine);
        return;
    }
    tree.setName(kTreeRootName);
    // Only the first child holds the hierarchy.
    ElementIterator first(skeleton);
    if (!first.atEnd())
        scanSegments(*first, tree);
    // The dialog offers the top segment, from which a character builds,
    // rather than the tree's own top, which names no segment.
    if (!tree.getChildren().empty() && tree.getChildren().front())
        addPreselectedNode(*tree.getChildren().front());
}

// An element that is no segment adds no node but is still searched, with the same parent node.
// Segments wrapped in such an element therefore hang under the nearest enclosing segment.
void VSTIO::scanSegments(AdvXMLParser::Element& element, TransformNode& node)
{
    TransformNode* into = &node;
    if (isViconSegment(element)) {
        auto segment = std::make_unique<TransformNode>();
        segment->setName(element.getAttribute(kNameAttribute).getValue());
        // The address is taken before the move empties the pointer; the recursion below needs the
        // node after the tree has taken it over.
        into = segment.get();
        node.addChild(std::move(segment));
    }
    for (ElementIterator it(element); !it.atEnd(); ++it)
        scanSegments(*it, *into);
}

void VSTIO::buildCharacterFromXML(AdvXMLParser::Element& root)
{
    QXData::CharacterData* character = getCharacter();
    if (!character)
        throw QXException("There is no character to build the skeleton template into.");
    getNodeTree().reset();
    m_parameters.clear();
    readParameters(root);

    QXData::RelationshipData& rootJoint = viconRootJoint(*character);
    // Emptied so that the start segment names it.
    rootJoint.setName(std::string());
    Element* start = findSegmentByName(root, getImportOptions().rootNodeName);
    // On the way through loadCharacterFile a missing name has already been refused by
    // checkRootSegment.
    if (!start)
        return;
    if (rootJoint.getName().empty()) {
        rootJoint.setName(start->getAttribute(kNameAttribute).getValue());
        rootJoint.setIOName(rootJoint.getName());
    }
    rootJoint.setAddToFrameBuffer(true);
    // The order matters from here on. The pose is written first, because placeRoot multiplies it
    // in place and a later write would discard that placement. Bones come last, since they are
    // measured from the transforms of the joints built just before.
    readSegmentPose(rootJoint, *start);
    placeRoot(rootJoint, *start);
    buildJointTree(*start, rootJoint);
    buildBones(rootJoint);
}

// Adds to the table without emptying it, so callers clear it first. Values are stored as written:
// units are converted later, on the evaluated triple, where it is known whether they serve as a
// length or an angle.
void VSTIO::readParameters(AdvXMLParser::Element& root)
{
    for (ElementIterator section(root); !section.atEnd(); ++section) {
        if (section->getName() != kParametersTag)
            continue;
        for (ElementIterator parameter(*section); !parameter.atEnd(); ++parameter) {
            const float value =
                static_cast<float>(AdvXMLParser::parseDouble(parameter->getAttribute(kValueAttribute).getValue()));
            m_parameters.add(parameter->getAttribute(kNameAttribute).getValue(), value, true);
        }
    }
}

// Goes depth first in document order, so the first match wins. The result points into the parsed
// document and lasts no longer than it does.
AdvXMLParser::Element* VSTIO::findSegmentByName(AdvXMLParser::Element& element, const std::string& name)
{
    if (element.getAttribute(kNameAttribute).getValue() == name)
        return &element;
    for (ElementIterator it(element); !it.atEnd(); ++it) {
        if (Element* found = findSegmentByName(*it, name))
            return found;
    }
    return nullptr;
}

// Recurses together with createSegmentJoint: a segment becomes a joint and continues with itself
// as parent, while another element is passed through and keeps the current joint as parent.
void VSTIO::buildJointTree(AdvXMLParser::Element& element, QXData::RelationshipData& joint)
{
    for (ElementIterator it(element); !it.atEnd(); ++it) {
        if (isViconSegment(*it))
            createSegmentJoint(*it, joint);
        else
            buildJointTree(*it, joint);
    }
}

void VSTIO::createSegmentJoint(AdvXMLParser::Element& segment, QXData::RelationshipData& parent)
{
    QXData::CharacterData& character = *getCharacter();
    std::unique_ptr<QXData::RelationshipData> owned;
    if (hasDirectChildSegment(segment)) {
        owned = makeSkeletalJoint(kOrdinaryBone);
        // As every reader's joints: the motion put on the joint, a take's or
        // a run's, is recorded frame by frame.
        owned->setAddToFrameBuffer(true);
    } else {
        // A segment with no segment directly below it only marks where the chain ends, so its
        // motion is not recorded.
        auto end = std::make_unique<QXData::NullRelationshipData>();
        end->setAddToFrameBuffer(false);
        owned = std::move(end);
    }
    // Taken before ownership moves to the character, as the pointer is empty afterwards while the
    // joint is still needed.
    QXData::RelationshipData& joint = *owned;
    joint.setCharacter(&character);
    const std::string name = segment.getAttribute(kNameAttribute).getValue();
    joint.setName(name);
    joint.setIOName(name);
    // Filed before it enters the tree: a taken name throws while the joint
    // is still ours alone, so no parent keeps a joint that is then freed.
    character.addRelationship(std::move(owned));
    parent.addChildJoint(&joint);
    readSegmentPose(joint, segment);
    buildJointTree(segment, joint);
}

// Missing tokens leave their elements at zero, so "10 20" gives (10, 20, 0). The index stays in
// range because splitTokens returns at most kTokenCount tokens.
QX::Vector3 VSTIO::evaluateTriple(const std::string& value) const
{
    QX::Vector3 result(0.0f, 0.0f, 0.0f);
    const std::vector<std::string> tokens = splitTokens(value);
    for (std::size_t i = 0; i < tokens.size(); ++i)
        result[static_cast<int>(i)] = evaluateToken(tokens[i]);
    return result;
}

void VSTIO::readSegmentPose(QXData::RelationshipData& joint, const AdvXMLParser::Element& segment)
{
    const IOOptions& options = getImportOptions();
    const QX::Vector3 position = evaluateTriple(segment.getAttribute(kPositionAttribute).getValue());
    const QX::Vector3 orientation = evaluateTriple(segment.getAttribute(kOrientationAttribute).getValue());
    QX::Matrix4& tm = joint.getTMForBufferRef(getImportRequest().cursor);
    setViconTranslation(tm, options.importLength(position));
    // The angle unit scales the helical vector's length, its angle, alone.
    ViconRotation::setRotationFromHelical(tm, options.fromAngleUnit(orientation));
}

// Combines the poses of the elements around the start segment, from its direct parent outward to
// the document's top element. The start's own pose is left out because readSegmentPose has already
// put it on the root joint.
QX::Matrix4 VSTIO::accumulateParentTransforms(const AdvXMLParser::Element& start) const
{
    const IOOptions& options = getImportOptions();
    QX::Matrix4 accumulated;
    for (AdvXMLParser::XMLNode* node = start.getParent();
         node && node->isKindOf(AdvXMLParser::XMLNode::ELEMENT_NODE); node = node->getParent()) {
        const auto& parent = static_cast<const Element&>(*node);
        QX::Matrix4 tm;
        ViconRotation::setRotationFromHelical(
            tm, options.fromAngleUnit(evaluateTriple(parent.getAttribute(kOrientationAttribute).getValue())));
        setViconTranslation(tm, options.importLength(evaluateTriple(parent.getAttribute(kPositionAttribute).getValue())));
        accumulated.multiply(tm);
    }
    return accumulated;
}

void VSTIO::placeRoot(QXData::RelationshipData& root, const AdvXMLParser::Element& start)
{
    const IOOptions& options = getImportOptions();
    QX::Matrix4& tm = root.getTMForBufferRef(getImportRequest().cursor);
    if (options.useParentTransforms)
        tm.multiply(accumulateParentTransforms(start));
    // Applied after the parents' transforms, since the turn concerns the space the whole template
    // stands in. The joints below need no turn of their own: their poses are relative to the root.
    if (!options.isYUp)
        tm.multiplyInverse(ViconRotation::upAxisTurn());
}

// Gives each joint that has children one bone, reaching to its farthest child, then adds effectors
// and links the bodies along the chain.
void VSTIO::buildBones(QXData::RelationshipData& root)
{
    FrameBufferIterator* cursor = getImportRequest().cursor;
    std::vector<QXData::RelationshipData*> joints;
    root.collectSubtree(joints);
    joints.push_back(&root);

    for (QXData::RelationshipData* joint : joints) {
        QXData::RelationshipData* chosen = nullptr;
        float longest = 0.0f;
        for (QXData::RelationshipData* child : joint->getChildJoints()) {
            child->setRefFrameValue(ObjectNode::ParentFrame);
            // The child's transform is relative to this joint, so the length of its translation is
            // the distance between the two. Children at (0, 0, 5) and (0, 0, 7) give 5 and 7, and
            // the second is chosen.
            const float length = viconTranslation(child->getTMForBufferRef(cursor)).calcNorm();
            // Strictly longer: on a tie the earlier child stays.
            if (!chosen || length > longest) {
                chosen = child;
                longest = length;
            }
        }
        if (!chosen)
            continue;
        const QX::Matrix4 jointWorld = joint->getWorldTM(cursor);
        // Translations sit in the fourth row, so the local transform goes on the left and the
        // parent's on the right. The difference below is then a vector in world axes: an unturned
        // joint at (0, 0, 100) with a child 50 further along z gives (0, 0, 50).
        const QX::Matrix4 childWorld = chosen->getTMForBufferRef(cursor) * jointWorld;
        addImportedBone(*joint, viconTranslation(childWorld) - viconTranslation(jointWorld), kOrdinaryBone);
    }

    for (QXData::RelationshipData* joint : joints)
        joint->createDefaultEffector();
    // A loop of its own, so that the bones of all joints exist before a parent's body is looked
    // up. It reads body 1 and sets body 0, and thus does not depend on the order of the joints.
    for (QXData::RelationshipData* joint : joints) {
        QXData::RelationshipData* parent = joint->getParentJoint();
        if (!joint->getMetaBody0() && parent && parent->getMetaBody1())
            joint->setMetaBody0(parent->getMetaBody1());
    }
}

float VSTIO::evaluateToken(const std::string& token) const
{
    if (token.empty())
        return 0.0f;
    // The exact name is tried first, so a parameter wins over the negated reading and over a
    // number. With "Leg" at 4, "Leg" gives 4 and "-Leg" gives -4; a token matching neither way is
    // parsed as a number.
    if (const float* value = m_parameters.find(token))
        return *value;
    // Whatever the first character is, the rest may name a parameter whose
    // value is then negated.
    const std::string rest = token.substr(1);
    if (!rest.empty()) {
        if (const float* value = m_parameters.find(rest))
            return -*value;
    }
    return static_cast<float>(AdvXMLParser::parseDouble(token));
}

// Runs of whitespace produce no empty tokens, and whatever follows the first kTokenCount tokens is
// ignored.
std::vector<std::string> VSTIO::splitTokens(const std::string& value)
{
    std::vector<std::string> tokens;
    std::string current;
    for (char c : value) {
        if (isWhitespace(c)) {
            if (!current.empty())
                tokens.push_back(std::move(current));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // token is gathered.
            current.clear();
            if (tokens.size() == static_cast<std::size_t>(kTokenCount))
                return tokens;
        } else {
            current += c;
        }
    }
    // The last token has no whitespace behind it to close it, so it is stored here.
    if (!current.empty() && tokens.size() < static_cast<std::size_t>(kTokenCount))
        tokens.push_back(std::move(current));
    return tokens;
}
