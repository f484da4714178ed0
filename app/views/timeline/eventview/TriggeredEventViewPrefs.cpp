/*
 * Builds the options sheet of an event view and carries out its three buttons. The constructor
 * only adds the two pages; the window comes from create, which showAt calls each time and which
 * does nothing once the window exists. The pages and the buttons work on the same view, so a
 * change made by a button has to be carried to the page on screen here.
 */
#include "app/views/timeline/eventview/TriggeredEventViewPrefs.h"

#include "app/views/timeline/eventview/EventViewIndicator.h"
#include "app/views/timeline/eventview/EventViewPrefs.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "base/core/errors/QXException.h"
#include "platform/ui/Application.h"
#include "platform/ui/buttons/Button.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <memory>

namespace MultiTrackView {

TriggeredEventViewPrefs::TriggeredEventViewPrefs(TriggeredEventView& view) : m_view(view), m_sheet(kTitle)
{
    m_sheet.addPage(std::make_unique<EventViewPrefs>(view));
    m_sheet.addPage(std::make_unique<EventViewIndicator>(view));
}

bool TriggeredEventViewPrefs::create()
{
    if (m_sheet.created() || platform::ui::Application::instance() == nullptr)
        return false;
    // Making the window activates, and so refreshes, the first page.
    if (!m_sheet.createModeless(platform::ui::PropertySheet::Frame::ToolWindow))
        return false;
    // The gap of 7 and the button height of 20 use 27 of the 34 added.
    m_sheet.growBy(kSheetGrowth);
    const platform::ui::Rect tabs = m_sheet.tabRect();
    const int top = tabs.bottom + kButtonGap;
    const struct {
        int id;
        const char* caption;
        void (TriggeredEventViewPrefs::*action)();
    } buttons[] = {{kSaveButtonId, kSaveCaption, &TriggeredEventViewPrefs::onSave},
                   {kResetButtonId, kResetCaption, &TriggeredEventViewPrefs::onReset},
                   {kCloseButtonId, kCloseCaption, &TriggeredEventViewPrefs::onClose}};
    int left = tabs.left;
    for (const auto& entry : buttons) {
        // A button that could not be made is skipped, but left still advances, so the others keep
        // their places: 0, 67 and 134 from the tabs' left edge.
        if (platform::ui::Button* made =
                m_sheet.addButton(entry.id, entry.caption, {left, top, left + kButtonWidth, top + kButtonHeight}))
            made->onClick([this, action = entry.action] { (this->*action)(); });
        left += kButtonStep;
    }
    return true;
}

void TriggeredEventViewPrefs::showAt(int x, int y)
{
    // The result is ignored because false also means the window was made earlier; the null check
    // below covers a failure.
    create();
    if (platform::ui::Widget* window = m_sheet.window())
        window->setBounds(x, y - window->height(), window->width(), window->height());
    m_sheet.show();
}

void TriggeredEventViewPrefs::hide()
{
    m_sheet.hide();
}

void TriggeredEventViewPrefs::onSave()
{
    try {
        m_view.saveToFile();
    } catch (const QXException& error) {
        // Only QXException is reported here; anything else passes to the caller.
        platform::ui::messageBox(platform::ui::MessageRequest(
            "", std::string(TriggeredEventView::kSaveFailedMessage) + error.what(), platform::ui::MessageIcon::Error));
    }
}

void TriggeredEventViewPrefs::onReset()
{
    m_view.resetPreferences();
    // The page reads the preferences when it is activated, so activating it again makes it show
    // the defaults.
    if (platform::ui::PropertyPage* page = m_sheet.activePage())
        page->onSetActive();
    m_view.invalidate();
}

void TriggeredEventViewPrefs::onClose()
{
    hide();
}

} // namespace MultiTrackView
