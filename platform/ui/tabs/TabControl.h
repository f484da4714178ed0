#pragma once

// The folder platform/ui/tabs holds the tab control (`TabControl`): a row of
// tabs above the page area, inserted, deleted and renamed, the current tab
// (the program's choice tells nobody; a person's click asks the changing
// handler, which may keep the current tab, and tells the changed one), the
// page area and each tab's rectangle, and the owner-drawn look with a normal
// and a selected font and given text and background colours.

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Widget.h"

#include <functional>
#include <string>

namespace platform::ui {

// A row of tabs along the top of an area that shows one page at a time;
// the pages themselves are controls of the tab control's parent, which the
// owner shows and hides as the tabs change. The program's own changes of
// the current tab notify nobody; a person's click asks the changing handler
// first (which may keep the current tab) and tells the changed handler
// afterwards.
//
// Drawn in the system's colours until the owner asks for owner drawing:
// then the strip and the pages' frame take the given background, the
// captions the given text colour, the current tab's caption the selected
// font and the others the normal font.
class TabControl : public Widget {
public:
    // Room around a caption inside its tab, and the frame around the page
    // area, in pixels.
    static constexpr int kCaptionPaddingX = 6;
    static constexpr int kCaptionPaddingY = 3;
    static constexpr int kFrameWidth = 2;
    static constexpr int kNoTab = -1;

    explicit TabControl(Widget& parent);

    // A tab at `index` (clamped to the ends); returns the index it got.
    // The first tab of an empty control becomes the current one; one
    // inserted before the current tab moves the current index on.
    int insertTab(int index, const std::string& caption);
    // False for an index outside the tabs. Deleting the current tab leaves
    // none current; deleting one before it moves the current index back.
    bool deleteTab(int index);
    void deleteAllTabs();
    int tabCount() const;
    // Empty for an index outside the tabs.
    std::string caption(int index) const;
    bool setCaption(int index, const std::string& caption);

    // kNoTab for none.
    int currentIndex() const;
    // Returns the previous current index, or kNoTab (and changes nothing)
    // for an index outside the tabs. Notifies nobody.
    int setCurrentIndex(int index);

    // The area below the tabs and inside the frame where a page goes, in
    // the control's coordinates.
    Rect displayRect() const;
    // A tab's own rectangle; empty for an index outside the tabs.
    Rect tabRect(int index) const;
    // The tab under a point of the control, or kNoTab.
    int tabAt(int x, int y) const;

    // Asked before a person's choice changes the current tab: false keeps
    // the current one.
    void onSelectionChanging(std::function<bool()> handler);
    // Told after a person's choice changed it.
    void onSelectionChanged(std::function<void()> handler);

    // The owner-drawn look.
    void setFonts(const Font& normal, const Font& selected);
    Font normalFont() const;
    Font selectedFont() const;
    void setColors(Color text, Color background);
    Color textColor() const;
    Color backgroundColor() const;
    void setOwnerDrawn(bool ownerDrawn);
    bool ownerDrawn() const;

    // The control as it draws now, at its size.
    Image render() const;
};

} // namespace platform::ui
