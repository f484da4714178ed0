#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MeWorld;
class PhysicsCollisionModel;
class Space;

namespace QXData {
class EngineData;
class MaterialInteraction;
} // namespace QXData

namespace platform::physics {
class ContactTable;
}

// Joins the collision side of the kit to its dynamics side: the scene's
// materials and interactions become the kit's contact parameters, and each
// contact pass records, per collision model, whether it touches something
// and what.
//
// A pass's records reach the models when something first asks about them
// (a model's contacts, the colliding list, or any change to the records),
// not after every pass: in a crowd most passes are never asked about, and
// writing a record into every touching model fetched over a thousand cold
// objects a step. Every answer is the one an immediate reading would give.
class ContactBridge {
public:
    using MaterialEntry = std::pair<std::string, std::uint32_t>;

    static constexpr const char* kDefaultMaterial = "Default";
    static constexpr std::uint32_t kDefaultMaterialId = 0;
    // The kit's contact types: with friction, and frictionless.
    static constexpr int kContactTypeFriction = 2;
    static constexpr int kContactTypeFrictionless = 0;
    // The kind word of the material table's errors: the name of its value
    // type.
    static constexpr const char* kMaterialKind = "unsigned int";

    ContactBridge(MeWorld& dynamics, Space& space);
    ~ContactBridge();
    ContactBridge(const ContactBridge&) = delete;
    ContactBridge& operator=(const ContactBridge&) = delete;

    // Builds the kit bridge over the space for the settings' materials plus
    // "Default", then the material table. NotFoundException and
    // DuplicateNameException as setMaterials says.
    void create(const QXData::EngineData& settings);
    // The table from "Default" and the settings' materials, each listed
    // pair's parameters from its interaction. NotFoundException for a
    // missing interaction or a pair naming an unknown material,
    // DuplicateNameException for a material given twice.
    void setMaterials(const QXData::EngineData& settings);
    // Kit defaults, then the interaction's six parameters, then friction on.
    void setPairParameters(std::uint32_t a, std::uint32_t b, const QXData::MaterialInteraction& interaction);

    // The kit id of a material; an unknown name prints a warning line and
    // gives the default material.
    std::uint32_t getMaterialId(const std::string& name) const;
    const std::vector<MaterialEntry>& getMaterials() const { return m_materials; }

    // The kit's contact pass; its records are read when first asked for.
    void handleCollisions();
    // Reads the last pass's records into the models now.
    void collectContacts();
    // Reads the records of the pass that nothing has read yet, if any.
    // Whatever reads or changes a model's contact record calls this first.
    static void readUnreadContacts();

    // Contact type of every ordered pair of known materials.
    void disableFriction();
    void enableFriction();
    // Friction of the (Default, Default) pair.
    void setDefaultFriction(float value);

    // Empties the colliding list; the models keep their records.
    void clearCollidingList();
    // The models on the colliding list lose their records, then the list
    // empties: a reset must not leave a model colliding from before it.
    void clearContacts();
    const std::vector<PhysicsCollisionModel*>& getCollidingList() const;
    // Takes a model that is going away off the colliding and partner lists;
    // the model keeps its own record.
    void forgetModel(PhysicsCollisionModel* model);

    void clearContactCallback();
    void destroyKitBridge();
    platform::physics::ContactTable* getKitBridge() const { return m_kitBridge.get(); }

private:
    void setContactTypeOfAllPairs(int type);
    // The models on the list lose their records, and the list empties.
    void clearListedModels();

    MeWorld& m_dynamics;
    Space& m_space;
    // Sorted by name, each name once.
    std::vector<MaterialEntry> m_materials;
    std::vector<PhysicsCollisionModel*> m_collidingList;
    std::unique_ptr<platform::physics::ContactTable> m_kitBridge;
};
