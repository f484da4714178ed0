#pragma once

#include "app/shell/commands/CreateDisplayServices.h"
#include "app/shell/commands/DocumentCommandServices.h"

#include <functional>

class OrvSEngine;
class OrvSMode;
class RenderView;
namespace QXData {
class CharacterData;
class SceneData;
} // namespace QXData

// The creation and display services over an engine facade (the one the
// frame's services answer), its current mode and live scene,
// and the frame's viewport view, each asked for anew at each call.
class DocumentCreateDisplayServices : public DocumentCommandServices<CreateDisplayServices> {
public:
    DocumentCreateDisplayServices(std::function<OrvSEngine*()> engine, std::function<RenderView*()> view);

    void createEvent(int kind, int startFrame, int endFrame, int row) override;
    void createMassObject(Shape shape, bool asChild) override;
    void createCollisionObject(Shape shape, bool asChild) override;
    void createFluidObject(Shape shape, bool asChild) override;
    void createHingeJoint() override;
    void createJoint(int kind) override;
    void createCamera() override;
    void createKey() override;

    bool isStrobeEnabled() override;
    void setStrobeEnabled(bool enabled) override;
    void resetPose() override;
    void useDefaultGround() override;
    void selectionOperationA() override;
    void selectionOperationB() override;

    bool isRenderableTypeVisible(int type) override;
    void toggleRenderableTypeVisible(int type) override;
    void applyRenderableVisibility() override;
    bool mirror(int operation) override;
    void editDisabledCollisionPairs() override;
    void selectByName(const std::string& name) override;

    SceneCharacter getEnvironment() override;
    std::vector<SceneCharacter> getCharacters() override;
    bool isEditingPair() override;
    int getPairMemberPosition(int member) override;
    void selectCharacter(int position) override;
    void showCharacter(int position) override;
    void hideCharacter(int position) override;

    std::vector<std::string> getCameraNames() override;
    std::string getActiveCameraName() override;
    void saveViewports(const std::string& path) override;

    bool isWireframe() override;
    void toggleWireframe() override;
    void toggleGrid() override;
    void toggleCameraTracking() override;

private:
    QXData::SceneData* currentCreateScene();
    // The character at the position (the environment for
    // kEnvironmentPosition); null when there is none.
    QXData::CharacterData* characterAtPosition(int position);
};
