#pragma once

#include "runtime/NullRenderer.h"
#include "runtime/ToolEngineInterface.h"
#include "scene/nodes/RendererStarter.h"
#include "scene/nodes/ViewportInput.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace runtimetest {

// Notes calls in order; any thread.
class Journal {
public:
    void note(const std::string& entry)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.push_back(entry);
    }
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
    mutable std::mutex m_lock;
    std::vector<std::string> m_entries;
};

class TestInput : public ViewportInput {
public:
    void refreshCurrentTool() override {}
};

// A renderer that draws nothing and notes what the engine asks of it.
class TestRenderer : public NullRenderer {
public:
    ViewportInput* getInput() override { return &input; }
    bool isSingleThreaded() override { return singleThreaded; }
    void requestRedraw() override { ++redrawRequests; }
    void redraw(bool force) override { journal.note(force ? "redraw forced" : "redraw"); }
    void setStrobeSettings(StrobeSettings settings) override
    {
        journal.note("strobe range " + std::to_string(settings.range));
    }
    void deleteRenderables() override { journal.note("delete renderables"); }
    void writeFrame(int width, int height, const std::string& path) override
    {
        journal.note("write " + std::to_string(width) + "x" + std::to_string(height) + " " + path);
    }

    TestInput input;
    bool singleThreaded = true;
    std::atomic<int> redrawRequests{0};
    Journal journal;
};

// Installs a starter that hands out the renderer for one scope.
class StarterScope : public RendererStarter {
public:
    explicit StarterScope(Renderer& renderer) : m_renderer(renderer) { RendererStarter::setInstance(this); }
    ~StarterScope() override { RendererStarter::setInstance(nullptr); }
    StarterScope(const StarterScope&) = delete;
    StarterScope& operator=(const StarterScope&) = delete;

    Renderer* attachToWindow(platform::ui::Widget*) override { return &m_renderer; }
    Renderer* initialiseIfNeeded() override { return &m_renderer; }
    Renderer* start() override { return &m_renderer; }

private:
    Renderer& m_renderer;
};

// The editing tools' engine, noting each call.
class TestToolEngine : public ToolEngineInterface {
public:
    explicit TestToolEngine(Journal& journal) : m_journal(journal) {}
    ~TestToolEngine() override { m_journal.note("tools destroyed"); }

    // Empties the selection, as the tools do.
    void resetToolState() override
    {
        m_journal.note("reset tool state");
        selectedCharacters.clear();
        selectedNodes.clear();
    }
    void resetSelectionBuffers() override { m_journal.note("reset selection"); }
    void refreshActiveTool() override { m_journal.note("refresh tool"); }
    void setClient(ToolEngineClient*) override { m_journal.note("client"); }
    void connectInput(ViewportInput&) override { m_journal.note("connect input"); }
    void disconnectInput(ViewportInput&) override { m_journal.note("disconnect input"); }
    void endPoseToolRun(ViewportInput&) override { m_journal.note("end pose-tool run"); }
    void setSceneEventsDispatcher(BaseEventDispatcher*) override { m_journal.note("scene events"); }
    void addSelectionListener(SelectionListener*) override { m_journal.note("selection listener"); }
    void setGlobalPropertySources(const std::vector<PropertySource*>& sources) override
    {
        m_journal.note("global sources " + std::to_string(sources.size()));
    }
    std::vector<QXData::CharacterData*> getSelectedCharacters() override { return selectedCharacters; }
    std::vector<ObjectNode*> getSelectedObjectNodes() override { return selectedNodes; }
    bool getSelectionDataFlag() override { return selectionDataFlag; }

    // The selection the tools answer with.
    std::vector<QXData::CharacterData*> selectedCharacters;
    std::vector<ObjectNode*> selectedNodes;
    bool selectionDataFlag = false;

private:
    Journal& m_journal;
};

} // namespace runtimetest
