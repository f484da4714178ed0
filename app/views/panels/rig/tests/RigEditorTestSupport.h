#pragma once

#include "app/views/tests/MainFrameStandIn.h"
#include "app/views/panels/rig/RigEditor.h"
#include "app/views/panels/rig/RigEditorFrame.h"
#include "app/views/panels/rig/RigEditorPaneLinks.h"
#include "app/views/panels/rig/RigEditorScene.h"
#include "app/views/panels/rig/RigGroupNameQuestion.h"
#include "base/core/persist/FileProject.h"
#include "platform/ui/Form.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/tests/CharacterTestSupport.h"
#include "scene/model/document/tests/TestTriggeredEvent.h"
#include "scene/model/rigs/Characterization.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"
#include "tests/support/TempDir.h"

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rigeditortest {

inline constexpr const char* kStandardRig = "Standard Character Rig";
inline constexpr const char* kDefaultGroup = "Standard Motion Transfer";

// The main frame as the editor reaches it: the document kind, the keys it
// is offered (taking those listed in `takenKeys`) and the pane's caption.
class FrameDouble : public MainFrameStandIn {
public:
    bool preTranslateKeyDown(int key) override
    {
        offeredKeys.push_back(key);
        for (int taken : takenKeys)
            if (taken == key)
                return true;
        return false;
    }
    void setRigEditorCaption(const std::string& caption) override { captions.push_back(caption); }

    std::vector<int> takenKeys;
    std::vector<int> offeredKeys;
    std::vector<std::string> captions;
};

// The live scene as the editor reads it, set by the test: the editing
// context, joint pairs, a renderer and the timeline events.
class SceneDouble : public RigEditorScene {
public:
    Editing editing() override { return editingKind; }
    QXData::CharacterData* activeCharacter() override { return active; }
    QXData::CharacterData* pairMember(int index) override
    {
        return index == 0 ? simulation : index == 1 ? reference : nullptr;
    }
    QXData::StoredJoint* pairedJoint(QXData::StoredJoint& joint) override
    {
        auto found = pairs.find(&joint);
        return found == pairs.end() ? nullptr : found->second;
    }
    Renderer* renderer() override { return rendererShown; }
    std::vector<QXData::TriggeredEventInterface*> events() override
    {
        std::vector<QXData::TriggeredEventInterface*> out;
        for (auto& event : timelineEvents)
            out.push_back(event.get());
        return out;
    }

    const XMLSchema* schema() override { return shownSchema; }
    void showInPropertyEditor(const std::vector<PropertySource*>& objects) override { propertyEditor.push_back(objects); }

    Editing editingKind = Editing::None;
    // Null: no schema, as without the engine.
    const XMLSchema* shownSchema = nullptr;
    // What was handed to the property editor, one entry a time.
    std::vector<std::vector<PropertySource*>> propertyEditor;
    QXData::CharacterData* active = nullptr;
    QXData::CharacterData* simulation = nullptr;
    QXData::CharacterData* reference = nullptr;
    std::map<QXData::StoredJoint*, QXData::StoredJoint*> pairs;
    Renderer* rendererShown = nullptr;
    std::vector<std::unique_ptr<scenetest::TestTriggeredEvent>> timelineEvents;
};

// Answers the group-name question with a name (or cancels) and keeps each
// request.
class NameAnswer : public RigGroupNameQuestion {
public:
    bool ask(Request& request) override
    {
        requests.push_back(request);
        if (!confirm)
            return false;
        if (!answer.empty())
            request.groupName = answer;
        return true;
    }

    bool confirm = true;
    // Empty: the proposal is confirmed as it is.
    std::string answer;
    std::vector<Request> requests;
};

// Answers every message box and keeps its text.
class MessageAnswers {
public:
    explicit MessageAnswers(platform::ui::MessageAnswer answer)
        : m_old(platform::ui::setMessageHook([this, answer](const platform::ui::MessageRequest& request) {
              texts.push_back(request.text);
              buttons.push_back(request.buttons);
              return answer;
          }))
    {
    }
    ~MessageAnswers() { platform::ui::setMessageHook(std::move(m_old)); }
    MessageAnswers(const MessageAnswers&) = delete;
    MessageAnswers& operator=(const MessageAnswers&) = delete;

    std::vector<std::string> texts;
    std::vector<platform::ui::MessageButtons> buttons;

private:
    platform::ui::MessageHook m_old;
};

// A fixture character built here: joints with body parts (Pelvis at the
// root; Chest and Head below it; Thigh; a joint without a body part over
// Tip), the rig type "Standard Character Rig" with four rig nodes (Hips
// drives Pelvis, Spine drives Chest) and the group "Run"; and a project
// whose "CharacterRigs" folder holds that rig type and "Arm".
class RigEditorTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        std::filesystem::create_directories(dir / "CharacterRigs");
        writeRig(kStandardRig);
        writeRig("Arm");
        project = std::make_unique<FileProject>();
        project->loadFromString("<Project><Locations>"
                                "<Location name=\"CharacterRigs\" path=\"" + (dir / "CharacterRigs/").string() + "\"/>"
                                "<Location name=\"StandardCharacters\" path=\"" + (dir / "standard/").string() + "\"/>"
                                "<Location name=\"PreviousCharacters\" path=\"" + (dir / "previous/").string() + "\"/>"
                                "</Locations></Project>");
        scene.rendererShown = &world.renderer;
    }
    void TearDown() override
    {
        editor.reset();
        // The joints go before the characters that list them.
        for (auto& joint : joints)
            if (QXData::StoredJoint* parent = joint->getParentJoint())
                parent->removeChildJoint(joint.get());
        characters.clear();
        UiTest::TearDown();
    }

    void writeRig(const std::string& name)
    {
        TempDir::writeFile(dir / "CharacterRigs" / (name + ".kpc"),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Character name=\"Hips\"/>\n");
    }

    QXData::MetaBodyData* body(QXData::CharacterData& character, const std::string& name)
    {
        auto made = std::make_unique<QXData::MetaBodyData>();
        made->setName(name);
        QXData::MetaBodyData* added = made.get();
        character.addMetaBody(name, std::move(made));
        return added;
    }

    nodetest::TestStoredJoint* joint(QXData::CharacterData& character, QXData::StoredJoint& parent,
                                     const std::string& name, const std::string& bodyName)
    {
        joints.push_back(std::make_unique<nodetest::TestStoredJoint>(name));
        nodetest::TestStoredJoint* made = joints.back().get();
        if (!bodyName.empty())
            made->setMetaBody1(body(character, bodyName));
        parent.addChildJoint(made);
        return made;
    }

    static QXData::RigNode& rigNode(ObjectNode& group, const std::string& name, int mode, float strength,
                                    const std::string& bodyName)
    {
        auto node = std::make_unique<QXData::RigNode>();
        node->setName(name);
        node->setHoldMode(mode);
        node->setPositionStrength(QX::Vector3(strength, strength, strength));
        node->setAngularStrength(QX::Vector3(strength * 2, strength * 2, strength * 2));
        node->setMetaBodyName(bodyName);
        QXData::RigNode& added = *node;
        group.addChild(std::move(node));
        return added;
    }

    static QXData::Characterization& group(ObjectNode& parent, const std::string& name)
    {
        auto made = std::make_unique<QXData::Characterization>();
        made->setName(name);
        QXData::Characterization& added = *made;
        parent.addChild(std::move(made));
        return added;
    }

    QXData::CharacterData& makeCharacter(const std::string& name)
    {
        characters.push_back(charactertest::namedCharacter(world, name));
        return *characters.back();
    }

    // The fixture character described above.
    QXData::CharacterData& hero(const std::string& name = "Hero")
    {
        QXData::CharacterData& character = makeCharacter(name);
        QXData::StoredJoint& root = *character.getRoot();
        root.setMetaBody1(body(character, "Pelvis"));
        QXData::StoredJoint* spine = joint(character, root, "spine", "Chest");
        joint(character, *spine, "neck", "Head");
        joint(character, root, "hip", "Thigh");
        QXData::StoredJoint* tail = joint(character, root, "tail", "");
        joint(character, *tail, "tip", "Tip");
        QXData::Characterization& rigType = group(character, kStandardRig);
        rigNode(rigType, "Hips", QXData::RigNode::TranslationHold, 0.5f, "Pelvis");
        rigNode(rigType, "Spine", QXData::RigNode::TranslationAndRotationHold, 1.0f, "Chest");
        rigNode(rigType, "Head", QXData::RigNode::FullHold, 2.0f, "");
        rigNode(rigType, "LeftLeg", QXData::RigNode::RotationHold, 3.0f, "");
        QXData::Characterization& run = group(rigType, "Run");
        rigNode(run, "Hips", QXData::RigNode::RotationHold, 4.0f, "Pelvis");
        rigNode(run, "Spine", QXData::RigNode::RotationHold, 4.0f, "Chest");
        rigNode(run, "Head", QXData::RigNode::NoHold, 5.0f, "");
        rigNode(run, "LeftLeg", QXData::RigNode::TranslationHold, 6.0f, "");
        return character;
    }

    QXData::RigNode* node(QXData::CharacterData& character, const std::string& groupName, const std::string& name)
    {
        QXData::Characterization* found = character.findCharacterizationForRig(kStandardRig, groupName);
        return found ? dynamic_cast<QXData::RigNode*>(found->getChild(name)) : nullptr;
    }

    // An editor made, initialised and showing the character; with a parent
    // its window is made there.
    RigEditor& editorFor(QXData::CharacterData& character, platform::ui::Widget* parent = nullptr)
    {
        editor = std::make_unique<RigEditor>(&frame, &scene);
        editor->setGroupNameQuestion(&names);
        if (parent)
            editor->create(*parent);
        else
            editor->OnInitDialog();
        EXPECT_TRUE(editor->selectCharacterFromSelection({&character}));
        editor->refreshAll();
        return *editor;
    }

    // A new editor hosted in its dock pane, made in `window` (given the
    // size), the pane 420 x 640 at the window's top left and both shown;
    // null when the pane cannot be made. The pane must go before `window`.
    std::unique_ptr<RigEditorFrame> editorInShownPane(platform::ui::Form& window, RigEditorPaneLinks& links,
                                                      int width, int height)
    {
        window.setClientSize(width, height);
        editor = std::make_unique<RigEditor>(&frame, &scene);
        auto pane = std::make_unique<RigEditorFrame>(*editor, &links);
        if (!pane->create(window, 1) || !pane->pane())
            return nullptr;
        pane->pane()->setBounds(0, 0, 420, 640);
        pane->pane()->show();
        window.show();
        return pane;
    }

    std::vector<std::string> rows(int listId) const { return editor->list(listId).texts(); }
    std::vector<int> selected(int listId) const { return editor->list(listId).selectedRows(); }
    bool enabled(int controlId) const { return editor->dialog().isEnabled(controlId); }

    charactertest::JointCreatorScope jointCreator;
    charactertest::CharacterWorld world;
    TempDir dir;
    std::unique_ptr<FileProject> project;
    FrameDouble frame;
    SceneDouble scene;
    NameAnswer names;
    std::vector<std::unique_ptr<nodetest::TestStoredJoint>> joints;
    std::vector<std::unique_ptr<QXData::CharacterData>> characters;
    std::unique_ptr<RigEditor> editor;
};

} // namespace rigeditortest
