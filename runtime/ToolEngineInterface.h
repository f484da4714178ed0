#pragma once

#include <vector>

namespace QXData {
class CharacterData;
}
class BaseEventDispatcher;
class EditingSelection;
class Geometry;
class ObjectNode;
class OrvSMode;
class PropertySource;
class Renderable;
class SecondarySelectionStatusListener;
class SelectionListener;
class ToolEngineClient;
class ViewportInput;

// The editing tools' engine as the runtime engine calls it. The tools
// library implements it and registers its creator (RuntimeCreators); the
// runtime engine owns the one it is given.
class ToolEngineInterface {
public:
    virtual ~ToolEngineInterface() = default;

    // Ends any tool action and empties the selection.
    virtual void resetToolState() = 0;
    // What a new or rebuilt renderer drops: local coordinates, the tool
    // matrix, the pose engine's handles, the private buffers. The selection
    // stays.
    virtual void resetForNewRenderer() = 0;
    virtual void resetSelectionBuffers() = 0;
    // Refreshes the tool now active.
    virtual void refreshActiveTool() = 0;
    // A scene edit: the runtime engine returns to editing; with true the
    // tool engine also marks the edit and sets the selection aside for it.
    // The end clears the mark.
    virtual void beginSceneEdit(bool setSelectionAside) = 0;
    virtual void endSceneEdit() = 0;
    // The tool engine's flag, which the setter stores and re-applies to
    // its tools.
    virtual bool getToolFlag() = 0;
    virtual void setToolFlag(bool flag) = 0;
    // Not owned; may be null.
    virtual void setClient(ToolEngineClient* client) = 0;
    // The renderer's viewport input starts handing its events to the tools.
    virtual void connectInput(ViewportInput& input) = 0;
    // The input gets its default tool client back and leaves the tools.
    virtual void disconnectInput(ViewportInput& input) = 0;
    // Clears the input's flag that a pose-tool run is being driven.
    virtual void endPoseToolRun(ViewportInput& input) = 0;
    // The dispatcher of the scene's timeline events, handed on to the
    // selection stack and the pose tool; not owned.
    virtual void setSceneEventsDispatcher(BaseEventDispatcher* dispatcher) = 0;
    // Told of every selection change; appended unless registered already.
    virtual void addSelectionListener(SelectionListener* listener) = 0;
    virtual void removeSelectionListener(SelectionListener* listener) = 0;
    // The primary selection buffer of the selection stack.
    virtual EditingSelection& getSelection() = 0;
    // On the selection stack's secondary-selection status dispatcher; added
    // once. Not owned.
    virtual void addSecondarySelectionStatusListener(SecondarySelectionStatusListener* listener) = 0;
    virtual void removeSecondarySelectionStatusListener(SecondarySelectionStatusListener* listener) = 0;
    // Empties the secondary selection (an undoable step while target
    // editing runs), telling the dispatcher.
    virtual void clearSecondarySelection(BaseEventDispatcher* refreshTarget) = 0;
    // The pose tool's own selection is emptied.
    virtual void clearPoseToolSelection() = 0;
    // The character being edited; null for none. Not owned.
    virtual void setEditedCharacter(QXData::CharacterData* character) = 0;
    // The render objects the viewports show as selected; not owned.
    virtual void setViewportSelection(const std::vector<Renderable*>& objects) = 0;
    // The property sources the selection stack shows when nothing is
    // selected, in order; not owned.
    virtual void setGlobalPropertySources(const std::vector<PropertySource*>& sources) = 0;
    // The views of the primary selection by kind of object.
    enum class SelectionView { MassObjects, Joints, CollisionObjects, FluidObjects, Events };
    // The view of that kind holds an object.
    virtual bool hasSelected(SelectionView view) = 0;
    // The characters of the primary selection, the first selected first.
    virtual std::vector<QXData::CharacterData*> getSelectedCharacters() = 0;
    // Each character back to the pose stored for it.
    virtual void resetPoses(const std::vector<QXData::CharacterData*>& characters) = 0;
    // The primary selection's boolean selection-data flag; while it is set,
    // other content goes to the environment rather than the selection.
    virtual bool getSelectionDataFlag() = 0;

    // The clipboard is the tool engine's list of copied objects.
    virtual void copySelection() = 0;
    virtual void cutSelection() = 0;
    virtual void paste() = 0;
    // The tool state reset, then the clipboard pasted.
    virtual void resetAndPaste() = 0;
    virtual void deleteSelection() = 0;
    virtual int getClipboardSize() = 0;
    // New objects of the shape.
    virtual void createCollisionObject(const Geometry& shape, bool flag) = 0;
    virtual void createFluidObject(const Geometry& shape, bool flag) = 0;
    virtual void createMassObject(const Geometry& shape) = 0;
    virtual void addDefaultGround() = 0;
    virtual void removeDefaultGround() = 0;
    // Operations on the selected mass and collision objects.
    virtual void selectionOperationA() = 0;
    virtual void selectionOperationB() = 0;
    virtual void createHingeJoint() = 0;
    // The template character of the index, imported through the importer's
    // importFile and then selected.
    virtual void addTemplateCharacter(int templateIndex, OrvSMode& importer) = 0;
    virtual void createCamera() = 0;
    // Keys the selected objects at the current frame.
    virtual void createKey() = 0;
    // Keys every node of the subtree from its buffered transform at the
    // visible frame.
    virtual void createSingleKey(ObjectNode& node) = 0;
};
