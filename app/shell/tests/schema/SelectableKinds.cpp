#include "app/shell/tests/schema/SelectableKinds.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/persist/ManagedFileDataObject.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/PropertySource.h"
#include "physics/joints/RelationshipData.h"
#include "scene/model/characters/EffectorBaseData.h"
#include "scene/model/characters/SensorData.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/nodes/bodies/CollisionModelDataBase.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "scene/nodes/tree/TransformNode.h"

#include <set>

namespace schemagen {

namespace {

// Adds the object, when the property editor can show it, and every node it
// made below itself.
void addSelectableNodes(std::vector<SelectableKind>& kinds, std::set<PropertySource*>& seen,
                        const std::string& family, const std::string& key, PropertySource* object)
{
    if (!object || !seen.insert(object).second)
        return;
    kinds.push_back({family, key, object});
    if (auto* node = dynamic_cast<ObjectNode*>(object)) {
        for (ObjectNode* child : node->getChildren())
            addSelectableNodes(kinds, seen, family, key + "/" + child->getName(), child);
    }
}

// A joint makes its reference frame node ("...Initial") when it is placed
// under the node of its parent joint, and keeps its frames (the drive frame
// among them) whether shown in the tree or not.
void addJointFrames(std::vector<std::shared_ptr<void>>& holders, std::vector<SelectableKind>& kinds,
                    std::set<PropertySource*>& seen, const std::string& family, const std::string& key,
                    PropertySource* object)
{
    auto* joint = dynamic_cast<QXData::RelationshipData*>(object);
    if (!joint)
        return;
    // Made after the joint, so let go of before it: the holder only lists
    // the frame node, which the joint owns.
    auto parent = std::make_shared<TransformNode>();
    holders.push_back(parent);
    joint->attachUnder(*parent);
    for (ObjectNode* child : parent->getChildren())
        addSelectableNodes(kinds, seen, family, key + "/" + child->getName(), child);
    for (ObjectNode* frame : {static_cast<ObjectNode*>(joint->getPrimaryFrame()),
                              static_cast<ObjectNode*>(joint->getSecondaryFrame()),
                              static_cast<ObjectNode*>(joint->getDriveFrame())})
        if (frame)
            addSelectableNodes(kinds, seen, family, key + "/" + frame->getName(), frame);
}

template <typename Family>
void addFamily(std::vector<std::shared_ptr<void>>& holders, std::vector<SelectableKind>& kinds,
               std::set<PropertySource*>& seen)
{
    const ClassFactory<Family>& factory = ClassFactory<Family>::getInstance();
    const std::string family = getStaticTypeName<Family>();
    for (const std::string& key : factory.getKeys()) {
        std::shared_ptr<Family> made(factory.create(key, nullptr, false));
        auto* source = dynamic_cast<PropertySource*>(made.get());
        if (!source)
            continue;
        holders.push_back(made);
        addSelectableNodes(kinds, seen, family, key, source);
        addJointFrames(holders, kinds, seen, family, key, source);
    }
}

} // namespace

SelectableKinds::SelectableKinds()
{
    std::set<PropertySource*> seen;
    // The families whose objects are placed in a scene or stored with one;
    // the run-time kinds (simulated joints, effectors and sensors) are
    // shown through the stored object they are made from.
    addFamily<ObjectNode>(m_holders, m_kinds, seen);
    addFamily<QXData::RelationshipData>(m_holders, m_kinds, seen);
    addFamily<QXData::CollisionModelDataBase>(m_holders, m_kinds, seen);
    addFamily<QXData::SensorData>(m_holders, m_kinds, seen);
    addFamily<QXData::EffectorBaseData>(m_holders, m_kinds, seen);
    addFamily<QXData::TriggeredEventInterface>(m_holders, m_kinds, seen);
    addFamily<SymbolSource>(m_holders, m_kinds, seen);
    addFamily<ManagedFileDataObject>(m_holders, m_kinds, seen);
}

SelectableKinds::~SelectableKinds()
{
    m_kinds.clear();
    // Nodes made last may point at ones made before them.
    while (!m_holders.empty())
        m_holders.pop_back();
}

std::string SelectableKinds::elementOf(PropertySource& object)
{
    int token = object.getTypeToken(XMLNames::kUndefinedToken);
    MetaXMLElement* ignored = nullptr;
    token = object.mapTypeToken(token, nullptr, ignored);
    return token == XMLNames::kUndefinedToken ? object.getClassName() : std::string(XMLNames::getName(token));
}

} // namespace schemagen
