#pragma once

#include "runtime/NullRenderer.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/ToolEngineInterface.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/ViewportLayout.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/renderer/RendererStarter.h"
#include "scene/nodes/renderer/ViewportInput.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace runtimetest {

// Notes calls in order; any thread.
class Journal {
public:
    void note(const std::string& entry)
    {
        // Entries from several threads are put in one order by this lock: the order in which the
        // threads got it.
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.push_back(entry);
    }
    // Returns a copy made under the lock, so a test can go through the entries while other threads
    // keep noting.
    std::vector<std::string> entries() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.clear();
    }

private:
    // Mutable because the const reader entries() has to lock it too.
    mutable std::mutex m_lock;
    std::vector<std::string> m_entries;
};

// The renderer hands out the address of its own instance, so the input lives exactly as long as
// the renderer.
class TestInput : public ViewportInput {
public:
    void refreshCurrentTool() override {}
};

// A renderer that draws nothing and notes what the engine asks of it.
class TestRenderer : public NullRenderer {
public:
    ViewportInput* getInput() override { return &input; }
    bool isSingleThreaded() override { return singleThreaded; }
    // Counted instead of noted, so redraw requests don't appear between the journal's entries. The
    // counter is atomic and can be raised from several threads.
    void requestRedraw() override { ++redrawRequests; }
    void redraw(bool force) override { journal.note(force ? "redraw forced" : "redraw"); }
    void setStrobeSettings(StrobeSettings settings) override
    {
        // Of the settings, just the range reaches the journal.
        journal.note("strobe range " + std::to_string(settings.range));
    }
    void deleteRenderables() override { journal.note("delete renderables"); }
    void setVisibleRenderableTypes(RenderableTypes types) override { visibleTypes.push_back(types.getBits()); }
    void writeFrame(int width, int height, const std::string& path) override
    {
        // A width of 640, a height of 480 and the path a.png give "write 640x480 a.png"; no file
        // is written.
        journal.note("write " + std::to_string(width) + "x" + std::to_string(height) + " " + path);
    }
    // The views on screen are `shownViews`: a scene's layout is applied to
    // them and read from them.
    void setViewportSettings(const ViewportLayout& layout) override
    {
        // An invalid layout is dropped, so getViewportSettings goes on returning the last valid
        // one, or what the test itself put into shownViews.
        if (layout.valid)
            shownViews = layout;
    }
    void getViewportSettings(ViewportLayout& layout) override { layout = shownViews; }

    TestInput input;
    ViewportLayout shownViews;
    bool singleThreaded = true;
    std::atomic<int> redrawRequests{0};
    Journal journal;
    // Every visibility set handed over, in order; user-interface thread.
    std::vector<std::uint32_t> visibleTypes;
};

// Installs a starter that hands out the renderer for one scope.
class StarterScope : public RendererStarter {
public:
    explicit StarterScope(Renderer& renderer) : m_renderer(renderer) { RendererStarter::setInstance(this); }
    // Leaves no starter installed instead of bringing back an earlier one, so two scopes must not
    // overlap: the end of one would also uninstall the other.
    ~StarterScope() override { RendererStarter::setInstance(nullptr); }
    // A copy's destructor would uninstall the starter while the original scope still runs.
    StarterScope(const StarterScope&) = delete;
    StarterScope& operator=(const StarterScope&) = delete;

    // All three ways of getting a renderer return the same object; the window is ignored.
    Renderer* attachToWindow(platform::ui::Widget*) override { return &m_renderer; }
    Renderer* initialiseIfNeeded() override { return &m_renderer; }
    Renderer* start() override { return &m_renderer; }

private:
    // Not owned: the renderer has to outlive the scope.
    Renderer& m_renderer;
};

// The editing tools' selection: the nodes a test puts in it, and the
// target editing it is asked for.
class TestSelection : public EditingSelection {
public:
    const std::vector<ObjectNode*>& getSelectedObjectNodes() override { return selected; }
    // The kind of change is ignored: whatever it is, the given list replaces the selection.
    void changeSelection(const std::vector<ObjectNode*>& objects, Change) override { selected = objects; }
    void setSecondarySelectionTarget(HasDependentSelection* owner) override { targets.push_back(owner); }
    // Selecting by name has no effect here, and the character query below finds nothing; a test
    // fills the list directly.
    void selectByNames(const std::vector<std::string>&, Change, const SelectionFilter&) override {}
    std::vector<ObjectNode*> getCharacterSelectedNodes(QXData::CharacterData&) override { return {}; }

    // Nodes are not owned. The engine's resetToolState empties this list as well.
    std::vector<ObjectNode*> selected;
    // Every target it was given, null for an end.
    std::vector<HasDependentSelection*> targets;
};

// The editing tools' engine, noting each call.
class TestToolEngine : public ToolEngineInterface {
public:
    // The journal is kept by reference and is still written to by the destructor, so it has to
    // outlive the engine.
    explicit TestToolEngine(Journal& journal) : m_journal(journal) {}
    ~TestToolEngine() override { m_journal.note("tools destroyed"); }

    // Empties the selection, as the tools do.
    void resetToolState() override
    {
        // Besides the two lists cleared here nothing is reset: the edited character, the viewport
        // selection and the flags keep their values.
        m_journal.note("reset tool state");
        selectedCharacters.clear();
        selection.selected.clear();
    }
    void resetForNewRenderer() override { m_journal.note("reset for new renderer"); }
    void resetSelectionBuffers() override { m_journal.note("reset selection"); }
    void refreshActiveTool() override { m_journal.note("refresh tool"); }
    void beginSceneEdit(bool setSelectionAside) override
    {
        m_journal.note(setSelectionAside ? "begin scene edit, selection aside" : "begin scene edit");
    }
    void endSceneEdit() override { m_journal.note("end scene edit"); }
    bool getToolFlag() override { return toolFlag; }
    void setToolFlag(bool flag) override
    {
        // Noted even when the flag already has this value, so repeated calls show up.
        m_journal.note(flag ? "tool flag on" : "tool flag off");
        toolFlag = flag;
    }
    void setClient(ToolEngineClient*) override { m_journal.note("client"); }
    void connectInput(ViewportInput&) override { m_journal.note("connect input"); }
    void disconnectInput(ViewportInput&) override { m_journal.note("disconnect input"); }
    void endPoseToolRun(ViewportInput&) override { m_journal.note("end pose-tool run"); }
    void setSceneEventsDispatcher(BaseEventDispatcher*) override { m_journal.note("scene events"); }
    void addSelectionListener(SelectionListener*) override { m_journal.note("selection listener"); }
    void removeSelectionListener(SelectionListener*) override { m_journal.note("selection listener removed"); }
    // The caller works on the member itself, so its changes can be read from `selection`
    // afterwards.
    EditingSelection& getSelection() override { return selection; }
    void addSecondarySelectionStatusListener(SecondarySelectionStatusListener*) override
    {
        m_journal.note("status listener");
    }
    void removeSecondarySelectionStatusListener(SecondarySelectionStatusListener*) override
    {
        m_journal.note("status listener removed");
    }
    void clearSecondarySelection(BaseEventDispatcher* refreshTarget) override
    {
        // Whether a target was given is all that is noted, not which one.
        m_journal.note(refreshTarget ? "clear secondary, told" : "clear secondary");
    }
    void clearPoseToolSelection() override { m_journal.note("clear pose selection"); }
    void setEditedCharacter(QXData::CharacterData* character) override
    {
        editedCharacter = character;
        m_journal.note("edited character");
    }
    void setViewportSelection(const std::vector<Renderable*>& objects) override
    {
        // The journal gets just the number, such as "viewport selection 2"; the objects themselves
        // are kept here for comparison.
        viewportSelection = objects;
        m_journal.note("viewport selection " + std::to_string(objects.size()));
    }
    void setGlobalPropertySources(const std::vector<PropertySource*>& sources) override
    {
        m_journal.note("global sources " + std::to_string(sources.size()));
    }
    std::vector<QXData::CharacterData*> getSelectedCharacters() override { return selectedCharacters; }
    bool getSelectionDataFlag() override { return selectionDataFlag; }
    void resetPoses(const std::vector<QXData::CharacterData*>& characters) override
    {
        // Each name is preceded by a blank: characters A and B give "reset poses A B", and an
        // empty list gives "reset poses".
        std::string names;
        for (QXData::CharacterData* character : characters)
            names += " " + character->getName();
        m_journal.note("reset poses" + names);
    }

    void copySelection() override { m_journal.note("copy selection"); }
    void cutSelection() override { m_journal.note("cut selection"); }
    void paste() override
    {
        // Noted before the throw, so a failed paste still leaves its entry.
        m_journal.note("paste");
        if (failPaste)
            throw std::runtime_error("the clipboard is unreadable");
    }
    void resetAndPaste() override { m_journal.note("reset and paste"); }
    void deleteSelection() override
    {
        // The entry comes before the hook runs, so whatever the hook notes follows it. The hook is
        // tested first because calling an empty std::function throws.
        m_journal.note("delete selection");
        if (whileDeleting)
            whileDeleting();
    }
    int getClipboardSize() override { return clipboardSize; }
    void createCollisionObject(const Geometry& shape, bool flag) override
    {
        noteShape("collision object", shape, flag);
    }
    void createFluidObject(const Geometry& shape, bool flag) override { noteShape("fluid object", shape, flag); }
    // The call has no flag; false is recorded so that shapes and shapeFlags stay equally long.
    void createMassObject(const Geometry& shape) override { noteShape("mass object", shape, false); }
    void addDefaultGround() override { m_journal.note("add default ground"); }
    void removeDefaultGround() override { m_journal.note("remove default ground"); }
    void selectionOperationA() override { m_journal.note("selection operation A"); }
    void selectionOperationB() override { m_journal.note("selection operation B"); }
    void createHingeJoint() override { m_journal.note("hinge joint"); }
    void addTemplateCharacter(int templateIndex, OrvSMode& importer) override
    {
        // Set before the hook runs, and kept afterwards as a plain pointer that is good only while
        // the importing mode lives.
        templateImporter = &importer;
        m_journal.note("template character " + std::to_string(templateIndex));
        if (importTemplate)
            importTemplate(templateIndex, importer);
    }
    void createCamera() override { m_journal.note("camera"); }
    bool hasSelected(SelectionView view) override
    {
        // With no views listed the answer is false for every view.
        for (SelectionView selected : selectedViews)
            if (selected == view)
                return true;
        return false;
    }
    void createKey() override { m_journal.note("key"); }
    void createSingleKey(ObjectNode& node) override { m_journal.note("single key " + node.getName()); }

    // What the primary selection holds.
    std::vector<QXData::CharacterData*> selectedCharacters;
    int clipboardSize = 0;
    // The mode that was to import the last template character, and what
    // the tools do with it when a test gives them a template to import.
    OrvSMode* templateImporter = nullptr;
    // When empty, a template request is just noted and nothing is imported.
    std::function<void(int templateIndex, OrvSMode& importer)> importTemplate;
    // Run while the selection is deleted.
    std::function<void()> whileDeleting;
    // When set, paste throws a std::runtime_error after noting the call.
    bool failPaste = false;
    // The selection views that hold an object.
    std::vector<SelectionView> selectedViews;
    // The shapes the creations were given, in order.
    std::vector<Geometry> shapes;
    // Holds the flag of the shape at the same index in `shapes`; false for mass objects.
    std::vector<bool> shapeFlags;

    TestSelection selection;
    bool toolFlag = false;
    QXData::CharacterData* editedCharacter = nullptr;
    std::vector<Renderable*> viewportSelection;
    bool selectionDataFlag = false;

private:
    // Keeps the two lists in step: each shape gets one flag. The geometry is copied and can be
    // examined after the caller's has gone.
    void noteShape(const std::string& what, const Geometry& shape, bool flag)
    {
        shapes.push_back(shape);
        shapeFlags.push_back(flag);
        m_journal.note(what);
    }

    Journal& m_journal;
};

// Installs, for one scope, a creator of test tool engines that note into
// the journal.
class ToolEngineScope {
public:
    // The installed creator refers to the journal, so the journal has to outlive this scope. Each
    // request makes a new engine, and all of them write to the same journal.
    explicit ToolEngineScope(Journal& journal)
    {
        RuntimeCreators::setToolEngineCreator(
            [&journal](RuntimeEngine&) { return std::make_unique<TestToolEngine>(journal); });
    }
    // Clears the creator instead of restoring a former one, so these scopes must not overlap
    // either.
    ~ToolEngineScope() { RuntimeCreators::setToolEngineCreator(nullptr); }
    ToolEngineScope(const ToolEngineScope&) = delete;
    ToolEngineScope& operator=(const ToolEngineScope&) = delete;
};

} // namespace runtimetest
