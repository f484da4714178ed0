#pragma once

#include "base/expr/values/SymbolSource.h"

#include <cstdint>

namespace StateMachineEditor {

class FSMEditViewWindow;

// The controller of the view in which a behaviour's states and transitions
// are drawn and edited: its drawing options, shown and edited in the
// property grid, and its repaint requests. Its window registers itself to
// carry the repaints out.
class FSMEditView : public SymbolSource {
public:
    // The options a behaviour is drawn with when no view shows it; a new
    // view starts with them.
    static constexpr std::int32_t kDefaultDrawDepth = 2;
    static constexpr std::int32_t kDefaultFontSize = 10;
    static constexpr std::int32_t kDefaultCodeWindowFontSize = 10;

    FSMEditView() = default;
    FSMEditView(const FSMEditView&) = delete;
    FSMEditView& operator=(const FSMEditView&) = delete;
    // A view that goes stops being the one that shows the behaviour.
    ~FSMEditView() override;

    // Each setter stores what it gets: no bounds, no repaint.
    bool drawVariables() const { return m_drawVariables; }
    void setDrawVariables(bool on) { m_drawVariables = on; }
    bool drawActions() const { return m_drawActions; }
    void setDrawActions(bool on) { m_drawActions = on; }
    std::int32_t getDrawDepth() const { return m_drawDepth; }
    void setDrawDepth(std::int32_t depth) { m_drawDepth = depth; }
    bool drawConditions() const { return m_drawConditions; }
    void setDrawConditions(bool on) { m_drawConditions = on; }
    bool drawConditionNumber() const { return m_drawConditionNumber; }
    void setDrawConditionNumber(bool on) { m_drawConditionNumber = on; }
    std::int32_t getFontSize() const { return m_fontSize; }
    std::int32_t setFontSize(std::int32_t size) { return m_fontSize = size; }

    // The font size of the code window, shared by every view of the process.
    static std::int32_t getCodeWindowFontSize();
    static void setCodeWindowFontSize(std::int32_t size);

    // Marks the drawing out of date and asks the window, when one is
    // registered, to draw the behaviour again.
    void requestRepaint();
    bool isDrawingOutOfDate() const { return m_drawingOutOfDate; }
    void setDrawingOutOfDate(bool outOfDate) { m_drawingOutOfDate = outOfDate; }
    // The window that shows this view, not owned; null for none.
    void setWindow(FSMEditViewWindow* window) { m_window = window; }
    FSMEditViewWindow* getWindow() const { return m_window; }

    // The view that shows the behaviour, not owned; null when none does.
    static FSMEditView* getCurrentView();
    static void setCurrentView(FSMEditView* view);

    // Publishes the seven options as properties of "FSMEditView". Runs once
    // per process, from registerBehaviourClasses; a second run throws
    // DuplicateNameException at the first name.
    static void registerProperties();

private:
    bool m_drawVariables = false;
    bool m_drawActions = false;
    std::int32_t m_drawDepth = kDefaultDrawDepth;
    bool m_drawConditions = false;
    bool m_drawConditionNumber = false;
    std::int32_t m_fontSize = kDefaultFontSize;
    bool m_drawingOutOfDate = false;
    FSMEditViewWindow* m_window = nullptr;
};

} // namespace StateMachineEditor
