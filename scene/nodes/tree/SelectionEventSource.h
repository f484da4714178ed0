#pragma once

#include <string>
#include <vector>

class BaseEventDispatcher;
class ObjectNode;
class PropertySource;
class SelectionBufferData;
class SelectionFilter;

namespace QXData {
class CharacterData;
class CollisionModelData;
class GraphicData;
class Marker;
class MetaBodyData;
class RelationshipData;
class TriggeredEventData;
} // namespace QXData

// A selection as its listeners and dependents receive it. The editing tools
// implement it with their selection buffers; the scene only reads it.
// Doubles that stand for a selection need only the nodes: every other query
// answers an empty selection and every change is ignored unless overridden.
class SelectionEventSource {
public:
    // How a change treats the objects it is given.
    enum SelectOperation : int { SelectReplace = 0, SelectToggle = 1, SelectAdd = 2, SelectRemove = 3 };

    virtual ~SelectionEventSource() = default;

    // The draw modes given to the selected objects' render objects and to
    // their secondary parts; 8 leaves them alone. A selection that marks
    // nothing ignores them.
    virtual void setDrawMode(int) {}
    virtual void setSecondaryDrawMode(int) {}
    // The list and its fields.
    virtual const SelectionBufferData& getData();

    // The selected objects of one class, in selection order.
    virtual const std::vector<ObjectNode*>& getSelectedObjectNodes() = 0;
    // The selected nodes none of whose ancestors is selected.
    virtual const std::vector<ObjectNode*>& getSelectedRootNodes();
    virtual const std::vector<QXData::MetaBodyData*>& getSelectedMetaBodies();
    virtual const std::vector<QXData::RelationshipData*>& getSelectedRelationships();
    virtual const std::vector<QXData::CharacterData*>& getSelectedCharacters();
    virtual const std::vector<QXData::GraphicData*>& getSelectedGraphics();
    virtual const std::vector<QXData::CollisionModelData*>& getSelectedCollisionModels();
    virtual const std::vector<QXData::Marker*>& getSelectedMarkers();
    virtual const std::vector<QXData::TriggeredEventData*>& getSelectedTriggeredEvents();

    // Empty the list, then append the names of the objects of one class,
    // in selection order.
    virtual void getSelectedObjectNodeNames(std::vector<std::string>& names);
    virtual void getSelectedMetaBodyNames(std::vector<std::string>& names);
    virtual void getSelectedRelationshipNames(std::vector<std::string>& names);
    virtual void getSelectedCharacterNames(std::vector<std::string>& names);
    virtual void getSelectedGraphicNames(std::vector<std::string>& names);
    virtual void getSelectedCollisionModelNames(std::vector<std::string>& names);
    virtual void getSelectedMarkerNames(std::vector<std::string>& names);
    virtual void getSelectedTriggeredEventNames(std::vector<std::string>& names);

    // The selection fell back to the default objects.
    virtual bool isDefaultSelection() { return false; }
    // The dispatcher through which the selection's subject reports its
    // changes; null when it reports none.
    virtual BaseEventDispatcher* getRefreshTarget() { return nullptr; }

    // Direct changes: no command, no event. The objects that leave lose
    // their marks; the new ones are not marked.
    virtual void removeFromSelection(const std::vector<PropertySource*>&, const SelectionFilter&) {}
    // Nothing for a null object.
    virtual void changeSelection(PropertySource*, int, const SelectionFilter&) {}
    // Null entries are skipped.
    virtual void changeSelection(const std::vector<PropertySource*>&, int, const SelectionFilter&, bool) {}
    virtual void changeSelection(const std::vector<QXData::CharacterData*>&, int, const SelectionFilter&, bool) {}
    virtual void changeSelection(const std::vector<ObjectNode*>&, int, const SelectionFilter&, bool) {}
    virtual void changeSelection(const std::vector<QXData::MetaBodyData*>&, int, const SelectionFilter&, bool) {}
    // Names are resolved with the current symbol resolver; names that
    // resolve to nothing, or to no property source, are skipped.
    virtual void selectByNames(const std::vector<std::string>&, int, const SelectionFilter&, bool) {}
};
