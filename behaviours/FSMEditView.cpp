/*
 * Keeps the settings shared by all views, the code window's font size and the current view, and
 * publishes the drawing options by name. Registration ties each name to a getter and setter pair,
 * so a property edit goes through the same setters as code and, like them, triggers no repaint by
 * itself. Asking for one is the separate step requestRepaint.
 */
#include "behaviours/FSMEditView.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "behaviours/FSMEditViewWindow.h"

#include <atomic>

namespace StateMachineEditor {

namespace {

std::atomic<std::int32_t> codeWindowFontSize{FSMEditView::kDefaultCodeWindowFontSize};
// Not atomic, unlike the font size above, and not owned.
FSMEditView* currentView = nullptr;

using View = FSMEditView;

template <auto Getter, auto Setter>
using BoolOption = ExprParser::ReadWriteMethodType<View, bool, Getter, bool, Setter>;
template <auto Getter, auto Setter>
using IntOption = ExprParser::ReadWriteMethodType<View, std::int32_t, Getter, std::int32_t, Setter>;

// The shared size is bound like the other options: through a view.
constexpr auto kReadCodeWindowFontSize = [](View*) { return View::getCodeWindowFontSize(); };
// The view argument is ignored, so setting the size through one view changes it for all of them.
constexpr auto kWriteCodeWindowFontSize = [](View*, std::int32_t size) { View::setCodeWindowFontSize(size); };

} // namespace

FSMEditView::~FSMEditView()
{
    // Another view may have become current since, and its pointer must survive this one's end.
    if (currentView == this)
        currentView = nullptr;
}

std::int32_t FSMEditView::getCodeWindowFontSize()
{
    return codeWindowFontSize;
}

void FSMEditView::setCodeWindowFontSize(std::int32_t size)
{
    codeWindowFontSize = size;
}

void FSMEditView::requestRepaint()
{
    // Set before the window is asked, and also without a window, so the need to redraw is not
    // lost.
    m_drawingOutOfDate = true;
    if (m_window)
        m_window->repaintBehaviour();
}

FSMEditView* FSMEditView::getCurrentView()
{
    return currentView;
}

void FSMEditView::setCurrentView(FSMEditView* view)
{
    currentView = view;
}

void FSMEditView::registerProperties()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getSecondaryInstance().getClassSymbols(getStaticTypeName<FSMEditView>());
    addBinding(table, "drawVariables", BoolOption<&View::drawVariables, &View::setDrawVariables>::instance());
    addBinding(table, "drawActions", BoolOption<&View::drawActions, &View::setDrawActions>::instance());
    addBinding(table, "drawDepth", IntOption<&View::getDrawDepth, &View::setDrawDepth>::instance());
    addBinding(table, "drawConditions", BoolOption<&View::drawConditions, &View::setDrawConditions>::instance());
    addBinding(table, "drawConditionNumber",
               BoolOption<&View::drawConditionNumber, &View::setDrawConditionNumber>::instance());
    addBinding(table, "fontSize", IntOption<&View::getFontSize, &View::setFontSize>::instance());
    addBinding(table, "codeWindowFontSize", IntOption<kReadCodeWindowFontSize, kWriteCodeWindowFontSize>::instance());
}

} // namespace StateMachineEditor
