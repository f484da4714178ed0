#pragma once

#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"
#include "tools/selection/SelectionBuffer.h"

#include <vector>

class Geometry;
class ObjectNode;
class SelectionListener;

namespace QXData {
class CharacterData;
}

// What a viewport tool asks of whoever edits the scene for it: the tool
// engine, or a tool that stands between an inner tool and the engine. Every
// operation but the tool frame and the manipulability query does nothing by
// default (false, 0), so a proxy overrides only what it redirects. The
// order of the operations is part of the contract; keep it.
class ToolClient {
public:
    using Picks = std::vector<PickHit>;

    virtual void clearSelection() {}
    virtual void addSelectionListener(SelectionListener*) {}
    virtual void removeSelectionListener(SelectionListener*) {}
    virtual void setLocalCoordinates(bool) {}
    virtual void toggleLocalCoordinates() {}
    // The frame the tool of that kind is drawn and works in. Writes
    // nothing: the renderer's thread asks while it draws.
    virtual QX::Matrix4 getToolMatrix(int toolKind) = 0;
    virtual bool isSelectionEmpty() { return true; }
    virtual bool isNothingManipulable() = 0;
    virtual bool hasVisibleSelection() { return true; }
    virtual int getScaleConstraint() { return 0; }
    virtual bool isLocalCoordinates() { return false; }
    virtual void restoreCharacterPoses() {}
    virtual void activateRotateTool() {}
    virtual void toolActivated(bool) {}
    virtual void toolDeactivated() {}
    virtual void endTargetObjectEditing() {}
    virtual void removeFromSelection(const std::vector<PropertySource*>&) {}
    virtual void changeSelection(const Picks&, int) {}
    virtual void translateSelection(const QX::Vector3&) {}
    virtual void beginTransform() {}
    virtual void endTransform() {}
    virtual void rotateSelection(const QX::Vector3&, const QX::Vector3&, float) {}
    virtual void suppressContextMenu() {}
    virtual void scaleSelection(const QX::Vector3&, const QX::Vector3&, int) {}
    virtual void setSelectionScale(const QX::Vector3&) {}
    virtual void setSelectionScaleUniform(float) {}
    virtual void suppressContextMenuIfInput() {}
    virtual void beginResize() {}
    virtual void endResize() {}
    virtual void jointToolClicked(const QX::Vector4&) {}
    virtual void reshapeTranslateSelection(const QX::Vector3&) {}
    virtual void beginReshape() {}
    virtual void endReshape() {}
    virtual void poseToolActivated() {}
    virtual void poseToolDeactivated() {}
    virtual void poseToolSuspended() {}
    virtual bool isPoseSelectionEmpty() { return false; }
    virtual void resetPoseToFirstFrame(const std::vector<QXData::CharacterData*>&) {}
    virtual void changePoseSelection(const Picks&, int) {}
    virtual void pickPoseObjects(const Picks&, int) {}
    virtual void updatePoseRig() {}
    virtual void rebuildPoseRig() {}
    virtual void releasePoseRig() {}
    virtual void releasePoseHandles() {}
    virtual void translatePose(const QX::Vector3&) {}
    virtual void rotatePose(const QX::Vector3&, const QX::Vector3&, float) {}
    virtual void beginPoseEdit() {}
    virtual void endPoseEdit() {}
    virtual void editSelectedEventPose() {}
    virtual bool findSnapTarget(const Picks&, QX::Vector4&) { return false; }
    virtual void refreshSelectedCharacters() {}
    virtual void refreshPoseCharacters() {}
    virtual void copySelection() {}
    virtual void cutSelection() {}
    virtual void pasteReplacingSelection() {}
    virtual void paste() {}
    virtual void createFluidObject(const Geometry&, bool) {}
    virtual void createCollisionModel(const Geometry&, bool) {}
    virtual void createMassObject(const Geometry&) {}
    // Kept for the edit mode's calls; nothing answers it.
    virtual void reservedCreation(int) {}
    virtual void createCharacterFromTemplate(int) {}
    virtual void deleteSelection() {}

protected:
    // Not deleted through this interface.
    ~ToolClient() = default;
};
