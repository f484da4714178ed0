#pragma once

#include <vector>

class PropertySource;
class Renderer;
class XMLSchema;

namespace QXData {
class CharacterData;
class StoredJoint;
class TriggeredEventInterface;
} // namespace QXData

// What the rig editor reads of the live scene: the character-editing
// context, the renderer whose lock guards the rig data it draws, and the
// scene document's timeline events. The default reads the current scene
// document and the World.
class RigEditorScene {
public:
    enum class Editing { None, Pair, Single };

    virtual ~RigEditorScene() = default;

    // The kind of character editing with an active character.
    virtual Editing editing();
    virtual QXData::CharacterData* activeCharacter();
    // The pair member (0 simulation, 1 reference), or null.
    virtual QXData::CharacterData* pairMember(int index);
    // The simulation joint lying on a reference joint while a pair is
    // edited, or null.
    virtual QXData::StoredJoint* pairedJoint(QXData::StoredJoint& referenceJoint);
    // Null while the scene has none.
    virtual Renderer* renderer();
    virtual std::vector<QXData::TriggeredEventInterface*> events();
    // The program's schema, whose texts the property editor shows; null
    // without the engine.
    virtual const XMLSchema* schema();
    // The objects the property editor shows from now on, as a click in
    // Node View selects them.
    virtual void showInPropertyEditor(const std::vector<PropertySource*>& objects);

    // A pair is edited and both its characters exist.
    bool editingWholePair();
};
