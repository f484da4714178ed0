/*
 * Stands in for the services behind the creation and display commands, so that a test can run a
 * command on a real frame and read what it asked for. Calls land in one journal as short texts, in
 * the order they were made, while getters answer from public fields the test sets beforehand. The
 * calls that go through note() can also be made to throw, which lets a test follow a failure
 * through a command. The fixture installs the recorder in the frame's commands and keeps a plain
 * pointer to it, so its SetUp has to run before a test touches either.
 */
#pragma once

#include "app/shell/commands/CreateDisplayCommands.h"
#include "app/shell/commands/CreateDisplayServices.h"
#include "app/shell/frame/tests/MainFrameTestSupport.h"
#include "base/core/errors/QXException.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace createdisplaytest {

// The mode, the engine, the scene and the view as the creation and display
// commands reach them: each call noted in order, the answers set by the
// test. The renderable types start visible.
class RecordingCreateDisplayServices : public CreateDisplayServices {
public:
    // Gives create() the word for its journal text. A value outside the four cases falls out of
    // the switch and gives "?", so the text is still well formed.
    static const char* shapeName(Shape shape)
    {
        switch (shape) {
        case Shape::Box:
            return "box";
        case Shape::Sphere:
            return "sphere";
        case Shape::Cylinder:
            return "cylinder";
        case Shape::Sphyl:
            return "sphyl";
        }
        return "?";
    }

    int getCurrentFrame() override { return currentFrame; }
    // Kind, range and row all go into one text: kind 2 from frame 10 to 20 on row 1 reads "event 2
    // 10..20 row 1". A failingCall has to spell out that whole text to match.
    void createEvent(int kind, int startFrame, int endFrame, int row) override
    {
        note("event " + std::to_string(kind) + " " + std::to_string(startFrame) + ".." + std::to_string(endFrame) +
             " row " + std::to_string(row));
    }
    void createMassObject(Shape shape, bool asChild) override { create("mass", shape, asChild); }
    void createCollisionObject(Shape shape, bool asChild) override { create("collision", shape, asChild); }
    void createFluidObject(Shape shape, bool asChild) override { create("fluid", shape, asChild); }
    void createHingeJoint() override { note("hinge joint"); }
    void createJoint(int kind) override { note("joint " + std::to_string(kind)); }
    void createCamera() override { note("camera"); }
    void createKey() override { note("key"); }

    bool isStrobeEnabled() override { return strobing; }
    // The flag changes before the call is noted, so strobing already holds the new value when
    // note() throws.
    void setStrobeEnabled(bool enabled) override
    {
        strobing = enabled;
        note(enabled ? "strobing on" : "strobing off");
    }
    void resetPose() override { note("reset pose"); }
    void useDefaultGround() override { note("default ground"); }
    void selectionOperationA() override { note("selection edit A"); }
    void selectionOperationB() override { note("selection edit B"); }
    void selectSelectionTool() override { journal.push_back("selection tool"); }

    // The count() test comes first so that asking about an unknown type adds no entry to the map.
    // A type without an entry counts as visible.
    bool isRenderableTypeVisible(int type) override { return !hiddenTypes.count(type) || !hiddenTypes[type]; }
    void toggleRenderableTypeVisible(int type) override
    {
        // The state is read before the map is written, and the old visibility becomes the new
        // hidden flag. For a type without an entry, shown is true, so true is stored and "hide 3"
        // noted for type 3; the next toggle stores false and notes "show 3".
        const bool shown = isRenderableTypeVisible(type);
        hiddenTypes[type] = shown;
        journal.push_back((shown ? "hide " : "show ") + std::to_string(type));
    }
    void applyRenderableVisibility() override { journal.push_back("apply visibility"); }
    void deselectAll() override { journal.push_back("deselect all"); }
    // A failure set for this call leaves through note(), so mirrorSucceeds is answered only when
    // nothing is thrown.
    bool mirror(int operation) override
    {
        note("mirror " + std::to_string(operation));
        return mirrorSucceeds;
    }
    void editDisabledCollisionPairs() override { note("disabled pairs"); }
    void selectByName(const std::string& name) override { journal.push_back("select name " + name); }
    void setActiveEditCharacter(int member, bool select) override
    {
        journal.push_back("active member " + std::to_string(member) + (select ? " selected" : ""));
    }

    SceneCharacter getEnvironment() override { return environment; }
    std::vector<SceneCharacter> getCharacters() override { return characters; }
    bool isEditingPair() override { return pairMembers[0] != kNoPosition || pairMembers[1] != kNoPosition; }
    // The member indexes the two-element array directly, so it has to be 0 or 1.
    int getPairMemberPosition(int member) override { return pairMembers[member]; }
    void selectCharacter(int position) override { journal.push_back("select " + std::to_string(position)); }
    void showCharacter(int position) override { journal.push_back("show character " + std::to_string(position)); }
    void hideCharacter(int position) override { journal.push_back("hide character " + std::to_string(position)); }

    std::vector<std::string> getCameraNames() override { return cameras; }
    std::string getActiveCameraName() override { return activeCamera; }
    void saveViewports(const std::string& path) override { journal.push_back("save viewports " + path); }

    bool hasView() override { return viewPresent; }
    bool isWireframe() override { return wireframe; }
    void toggleWireframe() override
    {
        wireframe = !wireframe;
        journal.push_back("toggle wireframe");
    }
    void toggleGrid() override { journal.push_back("toggle grid"); }
    void toggleCameraTracking() override { journal.push_back("toggle camera tracking"); }
    void requestRedraw() override { journal.push_back("redraw"); }
    // The shared calls these commands never make.
    std::string getSelectedCharacterName() override { return {}; }
    std::pair<int, int> getSaveRange() override { return {0, 0}; }
    void preSave(const std::string&) override {}
    void postSave(const std::string&) override {}

    // Every type of the list hidden, every other one shown.
    void showOnly(const std::vector<int>& shown, const std::vector<int>& all)
    {
        // With shown {1} and all {1, 2}, type 1 gets false and type 2 gets true. A type that is
        // missing from all keeps whatever state it had, even if it is listed in shown.
        for (int type : all)
            hiddenTypes[type] = std::find(shown.begin(), shown.end(), type) == shown.end();
    }

    std::vector<std::string> journal;
    int currentFrame = 0;
    bool strobing = true;
    bool mirrorSucceeds = true;
    bool viewPresent = true;
    bool wireframe = false;
    // The call of this journal text throws a QXException with this message.
    std::string failingCall;
    std::string failure;
    std::map<int, bool> hiddenTypes;
    SceneCharacter environment{"Environment", true};
    std::vector<SceneCharacter> characters;
    int pairMembers[2] = {kNoPosition, kNoPosition};
    std::vector<std::string> cameras;
    std::string activeCamera;

private:
    // The call is recorded before the comparison, so the journal of a failed command ends with the
    // call that threw. Methods that push to the journal directly bypass this check and cannot be
    // made to fail through failingCall.
    void note(const std::string& call)
    {
        journal.push_back(call);
        if (call == failingCall)
            throw QXException(failure);
    }
    // Builds texts such as "mass box child" or "fluid sphere", the suffix appearing only for a
    // child.
    void create(const char* family, Shape shape, bool asChild)
    {
        note(std::string(family) + " " + shapeName(shape) + (asChild ? " child" : ""));
    }
};

// The frame over recording frame services and recording creation and
// display services, in a scene document.
class CreateDisplayTest : public mainframetest::MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        makeFrame();
        services->documentKind = OrvActionDoc::kSceneDocument;
        auto recording = std::make_unique<RecordingCreateDisplayServices>();
        // The pointer is taken before the move, because the unique_ptr is empty afterwards.
        scene = recording.get();
        frame->commands().setCreateDisplayServices(std::move(recording));
    }

    bool run(int id) { return frame->getCommandRouter().execute(id); }

    // Not owned here: the recorder was handed over to the frame's commands, so this is usable only
    // while they keep it.
    RecordingCreateDisplayServices* scene = nullptr;
};

} // namespace createdisplaytest
