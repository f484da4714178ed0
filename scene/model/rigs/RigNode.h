#pragma once

#include "base/math/Vector3.h"
#include "scene/nodes/tree/TransformNode.h"

#include <memory>
#include <string>

class Geometry;

namespace QXData {

class RigNodeUpdateClient;

// One node of a retargeting rig: a transform that holds a body part of the
// character ("metaBody") in position and orientation with per-axis
// strengths, in one of seven hold modes. Its element is tagged with its bare
// class name.
class RigNode : public TransformNode {
public:
    enum HoldMode {
        NoHold = 0,
        TranslationHold = 1,
        RotationHold = 2,
        TranslationAndRotationHold = 3,
        FullHold = 4,
        FullTranslationHold = 5,
        FullRotationHold = 6,
        HoldModeCount = 7,
    };

    // Why a rig file's node takes no name of its own.
    static constexpr const char* kNameFollowsRigFile = "is named by its rig file";

    // Set on every rig node's render object.
    static constexpr unsigned kRenderFlag = 0x80000;

    RigNode() = default;
    // Copies the node and the record; the copy has no update client.
    RigNode(const RigNode& other);

    // The table name of a hold mode; empty outside the table.
    static const char* holdModeName(int mode);
    // The table position of a name compared exactly; NoHold for any other
    // text.
    static int holdModeFromName(const std::string& name);
    // Whether a hold mode holds the node's position, and its orientation.
    static bool holdsTranslation(int mode);
    static bool holdsRotation(int mode);

    // Setters that tell the update client.
    void setHoldMode(int mode);
    void setPositionStrength(const QX::Vector3& strength);
    void setAngularStrength(const QX::Vector3& strength);
    void setMetaBodyName(const std::string& name);

    int getHoldMode() const { return m_holdMode; }
    const QX::Vector3& getPositionStrength() const { return m_positionStrength; }
    const QX::Vector3& getAngularStrength() const { return m_angularStrength; }
    const std::string& getMetaBodyName() const { return m_metaBody; }
    bool getIgnoreRigNodePosition() const { return m_ignoreRigNodePosition; }
    void setIgnoreRigNodePosition(bool ignore) { m_ignoreRigNodePosition = ignore; }
    RigNodeUpdateClient* getUpdateClient() const { return m_updateClient; }
    void setUpdateClient(RigNodeUpdateClient* client) { m_updateClient = client; }

    // Script property "mode": ignored while the client says the rig is not
    // editable.
    std::string getHoldModeName() const;
    void setHoldModeFromNameProperty(const std::string& name);
    // Script property "metaBody": scripts read the body part but never
    // rename it, so a write has no effect.
    void setMetaBodyNameProperty(const std::string& name);
    // A renamed body part of the rig's character that the node holds is
    // held by its new name.
    void followRename(const NodeRename& rename) override;

    // ObjectNode
    // "PositionStrength" and "AngularStrength" for a rig that may be edited
    // and a hold mode that uses them; else what transform nodes answer.
    PropertyIterator getChildIterator(int token) override;
    int getTypeToken(int token) override;
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    // Draws the one geometry that all rig nodes share, tagged by the node's
    // class, with RenderFlag set.
    Renderable* createRenderObject(RendererHandle* handle) override;
    std::unique_ptr<ObjectNode> clone() override;
    // A rig file's node is named by the file, which no scene writes, and the
    // motion transfer finds its nodes by those names.
    std::string getNameFollows() const override;

    // True when the node writes into the element it is given rather than
    // into a new child tagged with its class name.
    virtual bool writesIntoGivenElement() const;
    // Marks the shared geometry for the node's kind; nothing here.
    virtual void tagRenderGeometry(Geometry& geometry);

    // The geometry every rig node is drawn from, made on first use.
    static Geometry& getSharedGeometry();

    // "mode" and "metaBody" for "RigNode"; "SourceRigNode" and
    // "TargetRigNode" continue their look-up there.
    static void registerBindings();

protected:
    // Writes the node part and the record into the node's own element.
    void saveNodeInto(AdvXMLParser::Element& element);

private:
    void notifyClient();

    int m_holdMode = NoHold;
    QX::Vector3 m_positionStrength{0.0f, 0.0f, 0.0f};
    QX::Vector3 m_angularStrength{0.0f, 0.0f, 0.0f};
    std::string m_metaBody;
    bool m_ignoreRigNodePosition = false;
    RigNodeUpdateClient* m_updateClient = nullptr;
};

} // namespace QXData
