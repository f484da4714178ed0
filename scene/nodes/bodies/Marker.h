#pragma once

#include "scene/nodes/tree/TransformNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QXData {

class CharacterData;

// A named point fixed to a body part or to a joint of a character: a
// transform node whose transform, relative to its parent node, gives the
// point. The character's marker map ("Markers") holds it, so scripts reach
// it as <character>.Markers.<name>. Saved as "Marker".
class Marker : public TransformNode {
public:
    // The selection category of markers.
    static constexpr int kSelectionCategory = 256;
    // The views' markers, hidden and shown by the View menu's "Markers".
    static constexpr int kRenderableType = 7;
    // The "scale" of the shape every marker draws.
    static constexpr float kSharedShapeScale = 0.025f;

    Marker() = default;
    // The node's name and fields, the attachment; no character.
    Marker(const Marker& other);
    // Default construction, then the element is read.
    explicit Marker(AdvXMLParser::Element& element);

    const std::string& getAttachmentName() const { return m_attachmentName; }
    void setAttachmentName(const std::string& name) { m_attachmentName = name; }
    // True when the attachment names a joint, false for a body part.
    bool isJointMarker() const { return m_isJointMarker; }
    void setIsJointMarker(bool joint) { m_isJointMarker = joint; }
    CharacterData* getCharacter() const { return m_character; }
    void setCharacter(CharacterData* character) { m_character = character; }

    // <character full name>.Markers.<name>; the marker must have a
    // character.
    std::string getFullName() override;
    // The shape every marker draws, shared by all of them.
    const Geometry& getGeometry() override;
    int getCategory() override { return kSelectionCategory; }
    std::uint32_t getSelectionCategory() override { return kSelectionCategory; }
    int getRenderableType() override { return kRenderableType; }
    // A marker stands for a place on its attachment.
    bool isRealNode() override { return false; }
    // A renamed body part or joint of its character that the marker is
    // attached to is named by its new name.
    void followRename(const NodeRename& rename) override;
    // No character, no attachment, then the node's reset.
    void reset() override;
    // A body-part marker with this one's attachment name, node fields and
    // current transform, without a character.
    std::unique_ptr<ObjectNode> clone() override;

    // Attaches the marker to the body part: its attachment becomes the body
    // part, its character the body part's, and it joins that character's
    // markers under a name made unique there. False, with nothing changed,
    // without a target or when the target has no character.
    bool pasteInto(MetaBodyData* target) override;
    // Takes the marker out of the tree and out of its character's markers,
    // and deletes it; the context hears of its children. The map entry is
    // found by the object, so a renamed marker goes too; a marker the map
    // does not hold raises NotFoundException ("Marker", name) and nothing
    // changes. False without a character.
    bool removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references) override;

    // Appends the "Marker" element to the parent and returns it.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override;
    // Reads a "Marker" element: "metaBody" wins over "joint"; an older
    // "Position" child sets the translation and keeps the rotation.
    void loadFromXMLElement(AdvXMLParser::Element& element) override;

    // The one shape of all markers (kind Marker).
    static Geometry& getSharedShape();

private:
    std::string m_attachmentName;
    bool m_isJointMarker = false;
    CharacterData* m_character = nullptr;
};

} // namespace QXData
