#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/sheets/PropertyPage.h"
#include "platform/ui/Rect.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::ui {

class Button;
class Form;
class Widget;

// Pages in order, one of them active, shown as tabs of one modeless window.
// The sheet owns its pages. Activating a page runs its onSetActive, whether
// a person picks its tab or the program asks; the pages keep their state
// while the window comes and goes. A page's window is made the first time
// the page is activated, so a page nobody looked at costs nothing; the
// close box hides the sheet, which keeps its active page. The sheet has no
// buttons but those its owner adds.
class PropertySheet {
public:
    explicit PropertySheet(std::string caption);
    ~PropertySheet();
    PropertySheet(const PropertySheet&) = delete;
    PropertySheet& operator=(const PropertySheet&) = delete;

    const std::string& caption() const { return m_caption; }

    // Appends the page (null adds nothing); only before the window is made.
    PropertyPage* addPage(std::unique_ptr<PropertyPage> page);
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    // Null for an index outside the pages.
    PropertyPage* page(int index) const;

    // Activates the page at the index; false when it is outside the pages
    // or the page refuses (the active page stays).
    bool setActivePage(int index);
    // -1 before any page was activated.
    int activeIndex() const { return m_active; }
    PropertyPage* activePage() const { return page(m_active); }

    // Makes the window once, with the first page active unless one is;
    // false when it was made already. Needs the application.
    bool createModeless();
    enum class Frame { Dialog, ToolWindow };
    bool createModeless(Frame frame);
    // Whether the page's window was made (its first activation with the
    // sheet's window there); false for an index outside the pages.
    bool pageCreated(int index) const;

    // The tab control's bounds in the sheet's client area; empty until the
    // window is made.
    Rect tabRect() const;
    // The client area grows by that many pixels downwards (room for the
    // owner's buttons).
    void growBy(int pixels);
    // A push button of the sheet's own in its client area, in the sheet's
    // font; null before the window is made or for a taken id. Owned by the
    // sheet.
    Button* addButton(int id, const std::string& caption, const Rect& bounds);
    Button* button(int id) const;
    // The captions of the sheet's buttons in the order they were added.
    std::vector<std::string> buttonCaptions() const;
    // Told after the close box hid the sheet.
    void onCloseBox(std::function<void()> handler) { m_closeBoxHandler = std::move(handler); }
    bool created() const { return m_form != nullptr; }
    void show();
    void hide();
    bool shown() const;
    // The sheet's window; null until made.
    Widget* window();
    // The window as shown now, drawn offscreen; needs the window.
    Image render();

    struct Tabs; // the toolkit's tab control; inside platform/ui only

private:
    std::string m_caption;
    // Declared before the pages so that the pages' windows go first.
    std::unique_ptr<Form> m_form;
    std::unique_ptr<Tabs> m_tabs;
    std::vector<std::unique_ptr<PropertyPage>> m_pages;
    std::vector<std::pair<int, std::unique_ptr<Button>>> m_buttons;
    std::function<void()> m_closeBoxHandler;
    int m_active = -1;
};

} // namespace platform::ui
