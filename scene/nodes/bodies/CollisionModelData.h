#pragma once

#include "scene/nodes/bodies/CollisionModelDataBase.h"

#include <cstdint>
#include <string>

namespace QXData {

// A collision model proper: the shape a body part touches others with while
// simulated, stored as "CollisionSurface". Three filters keep it from
// touching the collision models of its body part's parent, siblings or
// ancestors; it may follow its body part's scale. It is the only kind that
// makes a run-time collision model.
class CollisionModelData : public CollisionModelDataBase {
public:
    static constexpr std::uint32_t kSelectionCategory = 4;
    static constexpr int kRenderableType = 1;
    static const std::string kDefaultName;

    CollisionModelData();
    // The node part, own shape, display flag, material, filters and scale
    // flag; no owner and no run-time model.
    CollisionModelData(const CollisionModelData& source);
    CollisionModelData& operator=(const CollisionModelData&) = delete;

    // Kinds
    bool collides() override { return true; }
    const std::string& getDefaultName() override { return kDefaultName; }
    bool isCollisionModel() override { return true; }
    int getRenderableType() override { return kRenderableType; }

    // PropertySource: "CollisionSurface"; the filters and "useParentScale"
    // are read-write bool values.
    int getTypeToken(int token) override;
    std::uint32_t getSelectionCategory() override { return kSelectionCategory; }
    ExprParser::ValuePtr getPropertyValue(int token) override;

    // A name its family does not have in the character, then the number
    // its body part files it under (the one the file opens it with).
    void changeName(const std::string& name) override;

    // Material cleared, filters on, scale flag off, then the base's reset.
    void reset() override;
    std::unique_ptr<ObjectNode> clone() override;

    // Editing through the body part. Pasting gives the object the default
    // name and has the target add it, which makes the name unique; on true
    // the target owns the object, and without a target the answer is false.
    bool pasteInto(MetaBodyData* target) override;
    // A copy joins the target and the owning body part deletes this object;
    // the copy is the result. Without a target or a body part nothing
    // changes and the result is null.
    ObjectNode* moveInto(MetaBodyData* target) override;

    bool collidesWithParent() const { return m_collidesWithParent; }
    void setCollidesWithParent(bool collides) { m_collidesWithParent = collides; }
    bool collidesWithSiblings() const { return m_collidesWithSiblings; }
    void setCollidesWithSiblings(bool collides) { m_collidesWithSiblings = collides; }
    bool collidesWithAncestors() const { return m_collidesWithAncestors; }
    void setCollidesWithAncestors(bool collides) { m_collidesWithAncestors = collides; }
    void setUseParentScale(bool use) override { m_useParentScale = use; }
    bool usesParentScale() override { return m_useParentScale; }

    // Makes the run-time model from the own shape, else the body's shape,
    // at the own transform relative to the body transform, tagged with the
    // incarnation number; it does not yet take part in collision detection.
    // With neither shape it throws KernelIncarnateException and holds no
    // run-time model.
    void incarnate(const InertialBodyData* body, const QX::Matrix4& bodyTransform, int incarnationNumber);
    // Takes the run-time model out of collision detection and deletes it.
    void disincarnate();

    // A new run-time model from the installed creator, not yet initialised;
    // one still held is released and deleted first. Throws QXException when
    // no physics layer is installed.
    RuntimeCollisionModel& createRuntimeModel();

    // Appends the "CollisionSurface" element to the body part's element and
    // returns it.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override;
    // Reads a "CollisionSurface" element into a new model.
    void loadFromXMLElement(AdvXMLParser::Element& element) override;

protected:
    void leaveOwnerBody() override;

private:
    bool m_collidesWithParent = true;
    bool m_collidesWithSiblings = true;
    bool m_collidesWithAncestors = true;
    bool m_useParentScale = false;
};

} // namespace QXData
