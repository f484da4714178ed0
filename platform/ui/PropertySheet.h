#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/PropertyPage.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class Form;
class Widget;

// Pages in order, one of them active, shown as tabs of one modeless window.
// The sheet owns its pages. Activating a page runs its onSetActive, whether
// a person picks its tab or the program asks; the pages keep their state
// while the window comes and goes.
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
    int m_active = -1;
};

} // namespace platform::ui
