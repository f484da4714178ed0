#pragma once

#include "base/math/Vector3.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/tree/SelectionBufferData.h"

#include <string>
#include <vector>

class HasDependentSelection;
class RenderObjectOwner;
class SelectionBufferStack;

namespace QXData {
class FluidObjectData;
}

// One hit of the viewport picking: the scene object whose render object
// was hit (may be null).
struct PickHit {
    RenderObjectOwner* owner = nullptr;
};

// An ordered selection of scene objects with views of it by class, and the
// mean position of its nodes. Its own changes (applyChange and the direct
// changes) submit no command and tell no one. The stack's primary buffer
// routes the editing operations that the data model calls through the
// stack, so they become undoable steps; a free-standing buffer applies them
// to itself.
//
// The renderer's thread reads the selection and the marks it puts on the
// selected objects while it draws, so every change of a buffer holds the
// live scene's renderer lock and checks it is held, and the views are rebuilt with each change:
// reading a buffer never writes it, on whichever thread it is read.
class SelectionBuffer : public EditingSelection, public SelectionBufferData {
public:
    SelectionBuffer() = default;
    // Copies everything, views included; a copy is free-standing.
    SelectionBuffer(const SelectionBuffer& other);
    // The same; the buffer keeps its own stack.
    SelectionBuffer& operator=(const SelectionBuffer& other);
    // Leaves the draw modes of the selected objects as they are.
    ~SelectionBuffer() override = default;

    // SelectionEventSource
    void setDrawMode(int mode) override { drawMode = mode; }
    void setSecondaryDrawMode(int mode) override { secondaryDrawMode = mode; }
    const SelectionBufferData& getData() override { return *this; }
    const std::vector<ObjectNode*>& getSelectedObjectNodes() override;
    const std::vector<ObjectNode*>& getSelectedRootNodes() override;
    const std::vector<QXData::MetaBodyData*>& getSelectedMetaBodies() override;
    const std::vector<QXData::RelationshipData*>& getSelectedRelationships() override;
    const std::vector<QXData::CharacterData*>& getSelectedCharacters() override;
    const std::vector<QXData::GraphicData*>& getSelectedGraphics() override;
    const std::vector<QXData::CollisionModelData*>& getSelectedCollisionModels() override;
    const std::vector<QXData::Marker*>& getSelectedMarkers() override;
    const std::vector<QXData::TriggeredEventData*>& getSelectedTriggeredEvents() override;
    void getSelectedObjectNodeNames(std::vector<std::string>& names) override;
    void getSelectedMetaBodyNames(std::vector<std::string>& names) override;
    void getSelectedRelationshipNames(std::vector<std::string>& names) override;
    void getSelectedCharacterNames(std::vector<std::string>& names) override;
    void getSelectedGraphicNames(std::vector<std::string>& names) override;
    void getSelectedCollisionModelNames(std::vector<std::string>& names) override;
    void getSelectedMarkerNames(std::vector<std::string>& names) override;
    void getSelectedTriggeredEventNames(std::vector<std::string>& names) override;
    bool isDefaultSelection() override { return isDefault; }
    BaseEventDispatcher* getRefreshTarget() override { return refreshTarget; }
    void removeFromSelection(const std::vector<PropertySource*>& objects, const SelectionFilter& filter) override;
    void changeSelection(PropertySource* object, int op, const SelectionFilter& filter) override;
    void changeSelection(const std::vector<PropertySource*>& objects, int op, const SelectionFilter& filter,
                         bool sort) override;
    void changeSelection(const std::vector<QXData::CharacterData*>& characters, int op,
                         const SelectionFilter& filter, bool sort) override;
    void changeSelection(const std::vector<ObjectNode*>& objects, int op, const SelectionFilter& filter,
                         bool sort) override;
    void changeSelection(const std::vector<QXData::MetaBodyData*>& bodies, int op, const SelectionFilter& filter,
                         bool sort) override;
    void selectByNames(const std::vector<std::string>& names, int op, const SelectionFilter& filter,
                       bool sort) override;

    // EditingSelection: through the stack for its primary buffer,
    // otherwise directly on this buffer.
    void changeSelection(const std::vector<ObjectNode*>& objects, Change change) override;
    void changeSelectionNotifying(const std::vector<ObjectNode*>& objects, Change change,
                                  BaseEventDispatcher* notified) override;
    // Nothing for a free-standing buffer.
    void setSecondarySelectionTarget(HasDependentSelection* owner) override;
    // A direct change, in the order of the names.
    void selectByNames(const std::vector<std::string>& names, Change change, const SelectionFilter& filter) override;
    // A direct change of this buffer to the one character (unrestricted
    // filter, at most one object); answers its nodes.
    std::vector<ObjectNode*> getCharacterSelectedNodes(QXData::CharacterData& character) override;

    // isDefault cleared; when anything is selected its marks are cleared,
    // the list emptied and the views made stale.
    void clear();
    // clear, then the data's list and fields.
    void setData(const SelectionBufferData& data);
    // The core change: the input filtered (and promoted), optionally
    // sorted, applied with the operation, the result filtered again. A
    // replace or an add with exactly the selected objects changes nothing
    // but the refresh target. The objects that leave lose their marks; the
    // new ones are not marked.
    void applyChange(const std::vector<PropertySource*>& objects, BaseEventDispatcher* target, int op,
                     const SelectionFilter& inFilter, const SelectionFilter& outFilter, bool sort, bool promote);
    // Mark the selected nodes with the buffer's draw modes; unhighlight
    // returns them to normal. A mode of kLeaveAlone is never passed on.
    void highlight();
    void unhighlight();
    // Both marks of every selected node become the mode.
    void setDrawModes(int mode, bool on);
    const std::vector<QXData::FluidObjectData*>& getSelectedFluidObjects();
    // The mean world position of the selected nodes at the current frame,
    // worked out at each call since the nodes move; (0, 0, 0) without any.
    // Writes nothing, so the renderer's thread may ask while another reads.
    QX::Vector3 getSelectionCentre() const;

    // The stack whose primary selection this buffer is; null for none.
    void setStack(SelectionBufferStack* stack) { m_stack = stack; }
    SelectionBufferStack* getStack() const { return m_stack; }

private:
    template <class T>
    using View = std::vector<T*>;

    // Every view from the list; called by each change of it.
    void rebuildViews();
    template <class T>
    void rebuildView(View<T>& view);
    void rebuildRootNodes();
    template <class T>
    static void collectNames(const View<T>& view, std::vector<std::string>& names);
    template <class T>
    void changeSelectionOf(const std::vector<T*>& objects, int op, const SelectionFilter& filter, bool sort);
    void applyDirectly(const std::vector<ObjectNode*>& objects, Change change, BaseEventDispatcher* target);

    View<QXData::MetaBodyData> m_metaBodies;
    View<QXData::RelationshipData> m_relationships;
    View<QXData::CharacterData> m_characters;
    View<QXData::Marker> m_markers;
    View<QXData::GraphicData> m_graphics;
    View<QXData::CollisionModelData> m_collisionModels;
    View<QXData::FluidObjectData> m_fluidObjects;
    View<QXData::TriggeredEventData> m_triggeredEvents;
    View<ObjectNode> m_objectNodes;
    View<ObjectNode> m_rootNodes;
    SelectionBufferStack* m_stack = nullptr;
};

// The objects of the hits whose owner is a property source and a node the
// user may select, in hit order, appended to the list; answers the
// operation of the mouse-key flags: Control and Shift remove, Control
// toggles, Shift adds, neither replaces.
int collectPickedObjects(const std::vector<PickHit>& hits, int mouseKeyFlags, std::vector<PropertySource*>& objects);
// The owner of every hit that is a property source, appended in hit order.
void collectHitObjects(const std::vector<PickHit>& hits, std::vector<PropertySource*>& objects);
