/*
 * Shows a set of property pages under tabs in a window that stays open beside others, with
 * optional buttons of its own. Pages are added first; createModeless then builds the form, the tab
 * widget and one host per page, and from there pages can no longer be added. Both a caller's
 * choice and a user's click on a tab go through setActivePage, which asks the page for consent and
 * creates its window on first view. Closing the window only hides it, so the pages live until the
 * sheet is destroyed.
 */
#include "platform/ui/sheets/PropertySheet.h"

#include "platform/ui/buttons/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QPointer>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>
#include <utility>

namespace platform::ui {

namespace {

// The pixels around the pages inside the sheet's window.
constexpr int kSheetMargin = 7;
// Room the tab bar takes above the pages.
constexpr int kSheetTabBarHeight = 28;

} // namespace

// A tab's client area as a control the pages are placed in.
class SheetTabHost : public Widget {
public:
    explicit SheetTabHost(QWidget* widget) : Widget(std::make_unique<Widget::Impl>(widget)) {}
};

// hosts runs in step with the sheet's pages: entry i is the tab area of page i. The tab widget is
// a child of the form's widget and so belongs to Qt, hence the QPointer.
struct PropertySheet::Tabs {
    QPointer<QTabWidget> tabs;
    std::vector<std::unique_ptr<SheetTabHost>> hosts;
};

PropertySheet::PropertySheet(std::string caption) : m_caption(std::move(caption)) {}

PropertySheet::~PropertySheet()
{
    // The close handler captures this, so it is taken off before the parts it works with go.
    if (m_form)
        m_form->onClose(nullptr);
    // The buttons and the pages' windows lie inside the window: they go first.
    m_buttons.clear();
    m_pages.clear();
    m_tabs.reset();
}

PropertyPage* PropertySheet::addPage(std::unique_ptr<PropertyPage> page)
{
    // Tabs and hosts are built once, in createModeless, so a page added later would have neither.
    if (!page || m_form)
        return nullptr;
    m_pages.push_back(std::move(page));
    return m_pages.back().get();
}

PropertyPage* PropertySheet::page(int index) const
{
    if (index < 0 || index >= pageCount())
        return nullptr;
    return m_pages[static_cast<std::size_t>(index)].get();
}

bool PropertySheet::setActivePage(int index)
{
    PropertyPage* target = page(index);
    // The page is asked before anything changes, so a refusal leaves m_active as it was.
    if (!target || !target->onSetActive()) {
        if (m_tabs && m_tabs->tabs && m_active >= 0) {
            // After a click the tab widget has already switched, so the old tab is put back.
            // Signals are blocked because the switch back would otherwise call setActivePage again
            // for the old page.
            const QSignalBlocker quiet(m_tabs->tabs.data());
            m_tabs->tabs->setCurrentIndex(m_active);
        }
        return false;
    }
    // Before the window exists only the choice is recorded; createModeless activates that page
    // again once its tab is there.
    m_active = index;
    if (m_tabs && m_tabs->tabs) {
        // A page's window is made when it is first looked at.
        if (!target->dialog().created())
            target->dialog().createChild(*m_tabs->hosts[static_cast<std::size_t>(index)]);
        // When code and not a click chooses the page, setCurrentIndex would emit currentChanged
        // and ask the page a second time.
        const QSignalBlocker quiet(m_tabs->tabs.data());
        m_tabs->tabs->setCurrentIndex(index);
        target->dialog().show();
    }
    return true;
}

bool PropertySheet::pageCreated(int index) const
{
    const PropertyPage* target = page(index);
    return target != nullptr && m_form != nullptr && target->dialog().created();
}

bool PropertySheet::createModeless()
{
    return createModeless(Frame::Dialog);
}

bool PropertySheet::createModeless(Frame frame)
{
    if (m_form)
        return false;
    m_form = std::make_unique<Form>(m_caption, frame == Frame::ToolWindow ? Form::Border::ToolWindow
                                                                          : Form::Border::Dialog);
    // The close box only hides the sheet: its pages and their state stay.
    m_form->onClose([this] {
        m_form->hide();
        if (m_closeBoxHandler)
            m_closeBoxHandler();
        return false;
    });
    m_tabs = std::make_unique<Tabs>();
    auto* tabs = new QTabWidget(parentOf(*m_form));
    m_tabs->tabs = tabs;
    int width = 0;
    int height = 0;
    // The tabs take the largest width and the largest height found, which may come from different
    // pages: 200 by 100 and 150 by 180 pixels give 200 by 180.
    for (const auto& page : m_pages) {
        const PixelBounds size = toPixels({0, 0, page->dialog().dialogTemplate().width,
                                           page->dialog().dialogTemplate().height});
        width = std::max(width, size.width);
        height = std::max(height, size.height);
        // Made without a parent because addTab hands it to the tab widget, which then owns it; the
        // host added below only wraps it for the page.
        auto* client = new QWidget();
        tabs->addTab(client, QString::fromStdString(page->title()));
        m_tabs->hosts.push_back(std::make_unique<SheetTabHost>(client));
    }
    // For pages of 200 by 180 the tab widget is 207 by 208 at 7, 7, and the client area below is
    // 221 by 222, which leaves a margin of 7 on the right and at the bottom too.
    tabs->setGeometry(kSheetMargin, kSheetMargin, width + kSheetMargin, height + kSheetTabBarHeight);
    tabs->show();
    m_form->setClientSize(width + 3 * kSheetMargin, height + kSheetTabBarHeight + 2 * kSheetMargin);
    // Connected only after the tabs are in: adding the first tab makes it current and emits
    // currentChanged, which would activate a page while the hosts are still being built. With tabs
    // as the context object, the connection ends when the tab widget does.
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this](int index) { setActivePage(index); });
    // A page chosen before the window existed keeps its place; without a choice the first page is
    // activated.
    if (m_active < 0 && !m_pages.empty())
        setActivePage(0);
    else if (m_active >= 0)
        setActivePage(m_active);
    return true;
}

void PropertySheet::show()
{
    if (m_form)
        m_form->show();
}

void PropertySheet::hide()
{
    if (m_form)
        m_form->hide();
}

bool PropertySheet::shown() const
{
    return m_form && m_form->visible();
}

Rect PropertySheet::tabRect() const
{
    if (!m_tabs || !m_tabs->tabs)
        return {};
    const QRect bounds = m_tabs->tabs->geometry();
    return {bounds.left(), bounds.top(), bounds.left() + bounds.width(), bounds.top() + bounds.height()};
}

void PropertySheet::growBy(int pixels)
{
    // Only the form grows; the tab widget keeps its geometry, so the new strip lies below it and
    // can hold buttons.
    if (m_form)
        m_form->setClientSize(m_form->clientWidth(), m_form->clientHeight() + pixels);
}

Button* PropertySheet::addButton(int id, const std::string& caption, const Rect& bounds)
{
    // A button needs the form as its parent, and its id must be unused, since button() returns the
    // first match and could not reach a second one.
    if (!m_form || button(id) != nullptr)
        return nullptr;
    auto made = std::make_unique<Button>(*m_form, caption);
    made->setBounds(bounds.left, bounds.top, bounds.width(), bounds.height());
    // The sheet's font, as its tabs show it.
    if (QWidget* shown = made->impl().widget.data(); shown && m_tabs && m_tabs->tabs)
        shown->setFont(m_tabs->tabs->font());
    // The sheet keeps ownership, and the returned pointer stays valid as the list grows because
    // the button itself does not move.
    m_buttons.emplace_back(id, std::move(made));
    return m_buttons.back().second.get();
}

Button* PropertySheet::button(int id) const
{
    for (const auto& [buttonId, made] : m_buttons) {
        if (buttonId == id)
            return made.get();
    }
    return nullptr;
}

// The captions come in the order the buttons were added.
std::vector<std::string> PropertySheet::buttonCaptions() const
{
    std::vector<std::string> captions;
    for (const auto& entry : m_buttons)
        captions.push_back(entry.second->caption());
    return captions;
}

Widget* PropertySheet::window()
{
    return m_form.get();
}

Image PropertySheet::render()
{
    return m_form ? m_form->render() : Image();
}

} // namespace platform::ui
