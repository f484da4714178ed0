/*
 * Runs a command id on the viewport view, the document or the application's sink. Each target
 * fetches its object through a stored function at every call, and an unset function or a null
 * result leaves the id unhandled. False from onCommand means that nothing ran here.
 */
#include "app/shell/frame/MainCommandTargets.h"

#include "app/shell/frame/MainCommandMap.h"
#include "app/views/CommandIds.h"
#include "app/views/viewport/RenderView.h"
#include "platform/ui/framework/Document.h"


bool RenderViewCommandTarget::onCommand(int id)
{
    RenderView* view = m_view ? m_view() : nullptr;
    const MainCommandRow* entry = MainCommandMap::findViewRow(id);
    if (!view || !entry)
        return false;
    entry->viewRun(*view, id);
    return true;
}

bool RenderViewCommandTarget::onUpdateCommand(int id, platform::ui::CommandUpdate& update)
{
    RenderView* view = m_view ? m_view() : nullptr;
    const MainCommandRow* entry = MainCommandMap::findViewRow(id);
    // A row without viewChecked answers false here although hasCommand is true for it, so the
    // item's check mark stays as it was.
    if (!view || !entry || !entry->viewChecked)
        return false;
    update.setCheck(entry->viewChecked(*view, id));
    return true;
}

bool RenderViewCommandTarget::hasCommand(int id) const
{
    return m_view && m_view() && MainCommandMap::findViewRow(id);
}

bool DocumentCommandTarget::onCommand(int id)
{
    platform::ui::Document* document = m_document ? m_document() : nullptr;
    if (!document || !hasCommand(id))
        return false;
    if (id == CommandIds::kSaveScene)
        document->doFileSave();
    else
        // An empty path asks for the new name first.
        document->doSave({});
    return true;
}

bool DocumentCommandTarget::hasCommand(int id) const
{
    // For any other id the test stops before m_document is asked.
    return (id == CommandIds::kSaveScene || id == CommandIds::kSaveSceneAs) && m_document && m_document();
}

bool ApplicationCommandTarget::onCommand(int id)
{
    if (!hasCommand(id))
        return false;
    // The sink may replace itself; run a copy.
    const std::function<void(int)> sink = m_sink();
    sink(id);
    return true;
}

bool ApplicationCommandTarget::hasCommand(int id) const
{
    // The last test looks at the returned sink itself: an empty one leaves the id unhandled.
    return MainCommandMap::isApplicationCommand(id) && m_sink && m_sink();
}
