#pragma once

#include "base/core/PointainerMap.h"
#include "base/core/RuntimeEngineEventListener.h"
#include "scene/nodes/CollisionModelData.h"
#include "scene/nodes/FluidObjectData.h"
#include "scene/nodes/GraphicData.h"
#include "scene/nodes/InertialBodyData.h"
#include "scene/nodes/TransformNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QXData {

class CharacterData;
class StoredJoint;

// One rigid body of a character or of the environment: a transform node
// carrying its mass description (the inertial body), its collision models,
// fluid objects and display-only graphics, all owned by it. The collision
// models, fluid objects and graphics are also its child nodes, which the
// node tree does not own. It hangs below the joint whose second body it is;
// that joint leads to the owning character. Saved as "MetaBody".
class MetaBodyData : public TransformNode, public RuntimeEngineEventListener {
public:
    // Physics level of a body that is not simulated.
    static constexpr int noPhysics = 0;
    static constexpr std::uint32_t selectionCategory = 8;
    // The name the default collision model is added under; adding makes
    // it col01.
    static constexpr const char* defaultCollisionModelName = "col";

    MetaBodyData() = default;
    // The node part and copies of the inertial body, graphics, collision
    // models and fluid objects (collision models and fluid objects renamed
    // on adding); no owner joint, level noPhysics, no parent.
    MetaBodyData(const MetaBodyData& source);
    MetaBodyData& operator=(const MetaBodyData& source);
    ~MetaBodyData() override;

    // Parts. The inertial body, a null one is ignored; the previous one is
    // deleted.
    InertialBodyData* getInertialBody() const { return m_inertialBody.get(); }
    void setInertialBody(std::unique_ptr<InertialBodyData> body);

    // Collision models, keyed by their node names. Adding renames the model
    // with makeUniqueName, makes this body its owner and a child node; null
    // is ignored. Should adding fail, the caller's pointer still holds the
    // model.
    void addCollisionModel(std::unique_ptr<CollisionModelData>&& model);
    // Hands the model back, found by the object (a model renamed since it
    // was added is found too); it is no longer a child nor owned by this
    // body. A model this body does not hold raises NotFoundException and
    // changes nothing; null does nothing.
    std::unique_ptr<CollisionModelData> releaseCollisionModel(CollisionModelData* model);
    // Releases the model and deletes it.
    void removeCollisionModel(CollisionModelData* model);
    // The same for the model under the name; an absent name does nothing.
    void removeCollisionModel(const std::string& name);
    const PointainerMap<std::string, CollisionModelData>& getCollisionModels() const { return m_collisionModels; }

    // Fluid objects: as collision models.
    void addFluidObject(std::unique_ptr<FluidObjectData>&& object);
    std::unique_ptr<FluidObjectData> releaseFluidObject(FluidObjectData* object);
    void removeFluidObject(FluidObjectData* object);
    void removeFluidObject(const std::string& name);
    const PointainerMap<std::string, FluidObjectData>& getFluidObjects() const { return m_fluidObjects; }

    // Graphics, in the order added; null is ignored.
    void addGraphic(std::unique_ptr<GraphicData> graphic);
    int getNumGraphics() const { return static_cast<int>(m_graphics.size()); }
    GraphicData* getGraphic(int index) const { return m_graphics.at(index).get(); }

    // Rewrites the name so that the map holds no entry under it.
    template <typename T>
    static void makeUniqueName(const PointainerMap<std::string, T>& map, std::string& name)
    {
        map.makeUniqueName(name);
    }

    // The joint whose second body this is; through it, the character.
    StoredJoint* getOwnerJoint() const { return m_ownerJoint; }
    void setOwnerJoint(StoredJoint* joint) { m_ownerJoint = joint; }
    // The owner joint's character; null without an owner joint.
    CharacterData* getCharacter() const;
    int getPhysicsLevel() const { return m_physicsLevel; }
    bool getCreateDefaultCollisionModel() const { return m_createDefaultCollisionModel; }
    void setCreateDefaultCollisionModel(bool create) { m_createDefaultCollisionModel = create; }

    // The second bodies of every joint below the owner joint, depth first
    // (null for a joint without one), then this body; empty without an
    // owner joint.
    void getSubtreeBodies(std::vector<MetaBodyData*>& bodies);

    // SymbolSource: <character full name>.MetaBodies.<name>; without a
    // character, the dotted path of the node tree.
    std::string getFullName() override;
    // The names of the child nodes, in child order.
    void getChildNames(std::vector<std::string>& names) override;

    // PropertySource: "MetaBody". "InertialBody" walks into the inertial
    // body; "CollisionSurface" into the first collision model (by name)
    // without a shape of its own, else the first such fluid object;
    // "FluidObject" into the first such fluid object.
    int getTypeToken(int token) override;
    std::uint32_t getSelectionCategory() override { return selectionCategory; }
    PropertyIterator getChildIterator(int token) override;

    bool isBodyElement() override { return true; }
    bool isBodyPart() override { return true; }

    // Drawn with the inertial body's shape, or the empty shape without one.
    const Geometry& getGeometry() override;

    // Deletes the inertial body, the graphics, the collision models and the
    // fluid objects, then resets the node part.
    void reset() override;
    // A copy whose current transform is this body's; no character.
    std::unique_ptr<ObjectNode> clone() override;

    // Appends the "MetaBody" element to the parent and returns it.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override;
    // Reads a "MetaBody" element; its parts come in any order. A transform
    // kept inside "InertialBody" is the body's transform. A body with an
    // inertial body and no collision model gets the default one when
    // m_createDefaultCollisionModel says so.
    void loadFromXMLElement(AdvXMLParser::Element& element) override;

    // The runtime engine calls this only while the body is registered with
    // it, which no simulation state of this library does yet.
    void onRuntimeTick() override {}

private:
    // Deletes every part; the node part stays.
    void deleteParts();
    // Copies of the source's parts, added as the adding operations do.
    void copyPartsFrom(const MetaBodyData& source);
    void readInertialBody(const AdvXMLParser::Element& element);

    std::unique_ptr<InertialBodyData> m_inertialBody;
    PointainerMap<std::string, CollisionModelData> m_collisionModels;
    PointainerMap<std::string, FluidObjectData> m_fluidObjects;
    std::vector<std::unique_ptr<GraphicData>> m_graphics;
    int m_physicsLevel = noPhysics;
    StoredJoint* m_ownerJoint = nullptr;
    bool m_createDefaultCollisionModel = true;
};

} // namespace QXData
