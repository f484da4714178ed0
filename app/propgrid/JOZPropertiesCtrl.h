#pragma once

// The folder app/propgrid holds the property grid, a library of its own over
// `platform/ui` alone (`scripts/check-layers` refuses any other include of the
// suite there): values that bind rows to variables (`JOZPropertyValue` with
// its kinds, options, names and reference count; the colour, font, date-time
// and hot-key kinds), the looks (`JOZPropertyLook`, `QXCSingleLineLook`,
// `JOZPropertyCheckboxLook`), the value factories in the grid's order
// (`makeValueFactories`), the value tip (`JOZToolTipCtrl`), the HSL colour
// helpers and the work-area helpers; the grid object (`JOZPropertiesCtrl`,
// working without a window: rows, item and shown-row chains, selection, feels
// by keyword, factories, colours, generation) with its rows
// (`JOZPropertyItem`, `JOZHotLinkItem`, `JOZCategoryItem`,
// `JOZSubCategoryItem`, `JOZCategoryWithButtonsItem`, `JOZDynCategoryItem`),
// the feel base (`JOZPropertyFeel`), the grid's registered messages
// (`GridMessages`) and its window's interaction (hit-test codes, the scroll
// bar and the wheel, splitter and pane drags, selection by mouse and keys, the
// in-place editor's life cycle with focus).

#include "app/propgrid/JOZPropertiesFactory.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Font.h"
#include "platform/ui/Rect.h"
#include "platform/ui/messages/MessageReceiver.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::ui {
class Canvas;
class ChildWindow;
class Image;
class ImageCursor;
class Widget;
} // namespace platform::ui

class JOZCategoryItem;
class JOZToolTipCtrl;
class JOZPropertyFeel;
class JOZPropertyItem;
class JOZPropertyValue;

// The property grid: named rows in two columns, grouped under collapsible
// categories. The object keeps the rows, the two chains through them (every
// item in tree order; the rows shown from end to end), the selection, the
// editor keywords' feels, the value factories and the colours, and works
// without a window; the window it draws in is attached to it. What the user
// does reaches the owner through the overridable operations and the grid's
// registered messages.
class JOZPropertiesCtrl : public platform::ui::MessageReceiver {
public:
    static constexpr int kDefaultMarginWidth = 16;
    static constexpr int kUnmeasuredRowHeight = -1;
    static constexpr int kDefaultDescriptionHeight = 40;
    static constexpr unsigned kFirstFeelId = 1;
    static constexpr std::uint32_t kDefaultFrameColour = 0xC0C0C0;
    // The hand over links and buttons, a picture of the program's.
    static constexpr unsigned kLinkCursorId = 11000;
    // The link cursor's hot spot: the tip of the pointing finger.
    static constexpr int kLinkCursorHotSpotX = 5;
    static constexpr int kLinkCursorHotSpotY = 0;
    // Window timers of delayed messages count up from here.
    static constexpr unsigned kFirstDelayTimerId = 0x4A00;
    // Rows are as high as this text plus a padding: 4 when measured at
    // creation, 3 when only the shown window could measure it.
    static constexpr const char* kRowMeasureText = "A0j";
    static constexpr int kCreatedRowPadding = 4;
    static constexpr int kShownRowPadding = 3;
    // Neither the description pane nor the rows above it get smaller.
    static constexpr int kMinPaneHeight = 20;
    // The pane's top strip by which its height is dragged.
    static constexpr int kDescriptionHandleHeight = 6;
    // The pane's text starts this far in from its left and top.
    static constexpr int kDescriptionTextInset = 4;
    // What the pane says while no row is selected.
    static constexpr const char* kDefaultDescriptionTitle = "kestrova 2.7";
    static constexpr const char* kDefaultDescriptionText =
        "For news, support and downloads visit the Tavolant website at ";
    static constexpr const char* kMakerWebAddress = "https://kestrova.example/";
    // Shaded style frames the rows in the frame colour at this lightness.
    static constexpr int kShadedFrameLightness = 128;
    static constexpr int kValueTipMaxWidth = 32767;
    // What a row is higher than this goes to the value tip's top and
    // bottom margins, half each, so its text sits where the row's does.
    static constexpr int kValueTipBaseHeight = 16;
    // The tip's text lies where the value's does: the tip starts left of
    // and above the text by its own inset, and keeps clear of the work
    // area's right edge by a little more.
    static constexpr int kValueTipInsetX = 3;
    static constexpr int kValueTipInsetY = 1;
    static constexpr int kValueTipRightGap = 5;

    // What lies under a point (hitTestCode).
    static constexpr int kHitNowhere = 1;
    static constexpr int kHitSplitter = 22;
    static constexpr int kHitExpandBox = 23;
    static constexpr int kHitValue = 24;
    static constexpr int kHitDescriptionHandle = 25;
    static constexpr int kHitCheckBox = 26;
    // The splitter is grabbed this many pixels right of its line.
    static constexpr int kSplitterZoneWidth = 2;
    // The splitter keeps this far from the margin and the right edge.
    static constexpr int kMinSplitterGap = 20;
    // One notch of the wheel.
    static constexpr int kWheelNotch = 120;
    // The expand box lies this far inside the row's margin cell; nested
    // boxes step right by their width and this gap.
    static constexpr int kExpandBoxInset = 4;
    static constexpr int kExpandBoxStep = 3;
    // An editor answers "WM_JOZ_WANTFOCUS" with this to keep the focus in
    // the grid.
    static constexpr int kEditorDeclinesFocus = -1;

    JOZPropertiesCtrl();
    JOZPropertiesCtrl(const JOZPropertiesCtrl&) = delete;
    JOZPropertiesCtrl& operator=(const JOZPropertiesCtrl&) = delete;
    ~JOZPropertiesCtrl() override;

    // The window the grid draws in and takes its timers and cursors from;
    // null to work without one.
    void attachWindow(platform::ui::ChildWindow* window);
    platform::ui::ChildWindow* getWindow() const { return m_window; }
    // Makes the grid's own window in the parent, hidden scroll bar and all;
    // an attached window gets the same set-up.
    platform::ui::ChildWindow& create(platform::ui::Widget& parent);
    // Measures the row height while it is still unmeasured.
    virtual void initRowHeight();
    // Where the picture of the link cursor is ("<folder>/11000.bmp"); the
    // standard hand shows while it cannot be read.
    void setCursorFolder(const std::filesystem::path& folder);

    // The rows.
    JOZCategoryItem* addCategory(std::unique_ptr<JOZCategoryItem> category);
    JOZCategoryItem* addCategory(std::uint32_t identifier, const std::string& name, int imageIndex);
    // Deletes every row and advances the generation.
    void removeAllItems();
    // Depth first through the top-level categories, each before its rows.
    JOZPropertyItem* findItem(std::uint32_t identifier) const;
    int getCategoryCount() const { return static_cast<int>(m_categories.size()); }
    JOZCategoryItem* getCategory(int index) const;
    // Advances on every removeAllItems; editors compare it to learn that
    // the rows they hold are gone.
    unsigned getGeneration() const { return m_generation; }

    // Editor keywords. A later feel for the same keyword takes its place in
    // the map; the earlier one lives on with the grid, as rows may hold it.
    void registerFeel(const std::string& keyword, std::unique_ptr<JOZPropertyFeel> feel);
    JOZPropertyFeel* findFeel(const std::string& keyword) const;
    int getFeelCount() const { return static_cast<int>(m_feels.size()); }

    void addFactory(std::unique_ptr<JOZPropertiesFactory> factory);
    // The first factory's value for the type code, or null.
    JOZPropertyValue* createValue(std::uint32_t identifier, int typeCode, const PropertyStorage& storage) const;

    JOZPropertyItem* getFocusedItem() const { return m_topItem; }
    void setFocusedItem(JOZPropertyItem* item) { m_topItem = item; }
    // Suspends the window's painting until endUpdate, which lays the rows
    // out and draws everything afresh.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updating; }

    void setShadedStyle(bool on);
    bool isShadedStyle() const { return m_shadedStyle; }
    void setShadeSubCategories(bool on);
    bool isShadeSubCategories() const { return m_shadeSubCategories; }
    bool isDescriptionShown() const { return m_descriptionShown; }
    int getDescriptionHeight() const { return m_descriptionHeight; }
    void showDescription(bool on);
    // The height kept: at least kMinPaneHeight, and with a sized window
    // leaving kMinPaneHeight for the rows.
    int setPaneHeight(int height);
    // The tip that shows a value cut off in its cell; made and configured
    // when switched on, deleted when switched off.
    void enableValueTips(bool on);
    bool areValueTipsEnabled() const { return m_valueTipsEnabled; }
    JOZToolTipCtrl* getValueTip() const { return m_valueTip.get(); }
    // Whether a hosting dialog leaves every key to the grid: not while Tab
    // or Escape is held, so the dialog keeps those.
    bool wantsAllKeys() const;

    // Colours as 0x00BBGGRR.
    void setFrameColour(std::uint32_t colour);
    void setSelectedBackgroundColour(std::uint32_t colour) { m_selectedBackgroundColour = colour; }
    void setBackgroundColour(std::uint32_t colour) { m_backgroundColour = colour; }
    void setSelectedTextColour(std::uint32_t colour) { m_selectedTextColour = colour; }
    void setTextColour(std::uint32_t colour) { m_textColour = colour; }
    std::uint32_t getFrameColour() const { return m_frameColour; }
    std::uint32_t getSelectedBackgroundColour() const { return m_selectedBackgroundColour; }
    std::uint32_t getBackgroundColour() const { return m_backgroundColour; }
    std::uint32_t getSelectedTextColour() const { return m_selectedTextColour; }
    std::uint32_t getTextColour() const { return m_textColour; }
    const platform::ui::Font& getFont() const { return m_font; }

    JOZPropertyItem* getSelectedItem() const { return m_selectedItem; }
    int getRowHeight() const { return m_rowHeight; }
    // The row height before it is measured in a window.
    void setRowHeight(int height) { m_rowHeight = height; }
    int getMarginWidth() const { return m_marginWidth; }
    int getSplitterPosition() const { return m_splitterPosition; }
    unsigned getNextFeelId() const { return m_nextFeelId; }

    // Whether the keyboard focus is in the grid or a window of it; the
    // window keeps it up to date.
    void setFocusWithin(bool within);
    bool isFocusWithin() const { return m_focusWithin; }
    // The client area got a new size: the splitter keeps its share of the
    // width (half of it while it has none, from the first size on).
    void onSize(int width, int height);
    platform::ui::Rect getClientRect() const { return {0, 0, m_clientWidth, m_clientHeight}; }
    platform::ui::Rect getRowsRect() const;
    // The displayed row's rectangle, else (-1, -1, -1, -1).
    platform::ui::Rect getItemRect(const JOZPropertyItem* item) const;
    // Any shown row's rectangle counted from the top item, above it too;
    // (-1, -1, -1, -1) for a row that is not shown.
    platform::ui::Rect getAnyRowRect(const JOZPropertyItem* item) const;
    // A row's name and value cells between the margin and the splitter.
    platform::ui::Rect getNameCellRect(const platform::ui::Rect& row) const;
    platform::ui::Rect getValueCellRect(const platform::ui::Rect& row) const;
    platform::ui::Rect getDescriptionRect() const;
    platform::ui::Rect getScrollBarRect() const;
    // Re-fits the rows to the client size: the top item comes back when
    // the rows would leave space below, then the scroll bar follows.
    void recalcLayout(int width, int height);
    void updateScrollBar();
    void positionScrollBar();
    // The displayed row under a client point; a point on the line between
    // two rows belongs to the upper one.
    JOZPropertyItem* hitTest(int x, int y) const;
    bool isScrollBarShown() const;
    // kHitNowhere, kHitSplitter, ... for a client point.
    int hitTestCode(int x, int y) const;
    // The expand box of a category's row, stepped right by its depth.
    platform::ui::Rect getExpandBoxRect(const JOZCategoryItem* category, const platform::ui::Rect& row) const;

    // What the user does to the grid's window; the window hands it over.
    void onVScroll(platform::ui::ChildWindow::ScrollAction action, int trackPosition);
    void onMouseWheel(int delta, int x, int y);
    void onLButtonDown(int x, int y);
    void onMouseMove(int x, int y);
    void onLButtonUp();
    void onLButtonDblClk(int x, int y);
    void onRButtonDown(int x, int y);
    void onRButtonUp(int x, int y);
    void onSetCursor(int x, int y);
    // Tab, Shift+Tab, Up and Down move the selection before any window
    // sees them; true when the key was taken.
    bool preTranslateKey(unsigned virtualKey, bool shift);
    void onKeyDown(unsigned virtualKey);
    // The focus came from, or goes to, the window named (null for none of
    // the program's).
    void onSetFocus(platform::ui::Widget* from);
    void onKillFocus(platform::ui::Widget* to);
    bool isDraggingSplitter() const { return m_draggingSplitter; }
    bool isDraggingDescription() const { return m_draggingDescription; }

    // Draws the whole client area into the back buffer as the window shows
    // it, and answers it.
    const platform::ui::Image& paint();
    // The pointer moved over the grid without a drag: hides the value tip
    // and shows it again where a value is cut off.
    void onValueTipPointerMove(int x, int y);
    void hideValueTip();

    // The chains.
    JOZPropertyItem* getFirstItem() const { return m_firstItem; }
    JOZPropertyItem* getLastItem() const { return m_lastItem; }
    JOZPropertyItem* getFirstShownRow() const { return m_firstShown; }
    JOZPropertyItem* getLastShownRow() const { return m_lastShown; }
    // Links a row into the item chain behind the category's last
    // descendant; the category appends it to its children afterwards.
    void insertChild(JOZCategoryItem* category, JOZPropertyItem* item);
    void onItemShownChanged(JOZPropertyItem* item, bool shown);
    void onCategoryExpandChanged(JOZCategoryItem* category);
    // The last row shown under the category; `asExpanded` treats the
    // category itself as expanded.
    static JOZPropertyItem* lastShownDescendant(JOZCategoryItem* category, bool asExpanded);
    void setSelectedItem(JOZPropertyItem* item);
    void hideEditor();
    platform::ui::Widget* getEditor() const { return m_editor; }

    // Drawing requests: at the next chance, or at once. Counted, so that
    // their order against messages can be seen.
    void repaint();
    void repaintNow();
    int getRepaintCount() const { return m_repaintCount; }
    // The link cursor over the grid's window.
    void showLinkCursor();
    // Posts the message to the grid after the delay, from a single-shot
    // timer of its window (at once without a window).
    void postAfter(int delayMs, unsigned message, platform::ui::MessageWord wParam, platform::ui::MessageWord lParam);

    // What the grid tells its owner.
    virtual void onItemStateChanged(JOZPropertyItem* item, bool enabled);
    virtual void onPropertyChanged(std::uint32_t valueId);
    virtual bool onPropertyButtonClicked(std::uint32_t valueId);
    virtual void onSelectionChanged(JOZPropertyItem* item);
    virtual void onInPlaceShow(platform::ui::Widget* editor, std::uint32_t itemId);
    virtual void onHotLinkClicked(std::uint32_t itemId);
    virtual void onDynAddClicked(JOZCategoryItem* category, JOZPropertyItem* target);
    virtual void onDynRemoveClicked(JOZCategoryItem* category, JOZPropertyItem* target);
    virtual void onSetSelectionClicked(JOZCategoryItem* category);
    virtual void onClearSelectionClicked(JOZCategoryItem* category);
    virtual void onItemRightClick(JOZPropertyItem* item, int x, int y);

private:
    struct DelayedPost {
        unsigned message = 0;
        platform::ui::MessageWord wParam;
        platform::ui::MessageWord lParam;
    };

    void handleMessages();
    void showEditorFor(JOZPropertyItem* item);
    void setUpInput();
    void takeFocusForClick();
    // Whether the window is the grid's or one inside it.
    bool isGridWindow(const platform::ui::Widget* window) const;
    void moveTop(int rows);
    void sendScroll(platform::ui::ChildWindow::ScrollAction action);
    void endDrags();
    void selectWithWrap(bool forward);
    // Scrolls line by line until the row lies wholly in the rows area.
    void scrollRowIntoView(const JOZPropertyItem* item);
    // Links the shown rows of the category's subtree behind it, then the
    // follower; answers the last row linked.
    JOZPropertyItem* linkChildren(JOZCategoryItem* category, JOZPropertyItem* follower);
    // Whether every category above the row is shown and expanded, so that
    // the row belongs in the shown rows when its own flag is set.
    static bool ancestorsOpen(const JOZPropertyItem* item);
    void onDelayTimer(unsigned id);
    void setUpWindow();
    void measureRowHeight(int padding);
    void paintDescription(platform::ui::Canvas& dc);
    // The height of the rows area, the description pane left out.
    int areaHeight() const;
    int shownRowCount() const;
    int shownRowIndex(const JOZPropertyItem* item) const;

    JOZPropertyItem* m_selectedItem = nullptr;
    JOZPropertyItem* m_firstShown = nullptr;
    JOZPropertyItem* m_lastShown = nullptr;
    JOZPropertyItem* m_firstItem = nullptr;
    JOZPropertyItem* m_lastItem = nullptr;
    JOZPropertyItem* m_topItem = nullptr;
    std::vector<std::unique_ptr<JOZCategoryItem>> m_categories;
    std::vector<std::unique_ptr<JOZPropertiesFactory>> m_factories;
    std::unordered_map<std::string, JOZPropertyFeel*> m_feels;
    std::vector<std::unique_ptr<JOZPropertyFeel>> m_ownedFeels;
    platform::ui::Font m_font;
    int m_marginWidth = kDefaultMarginWidth;
    int m_rowHeight = kUnmeasuredRowHeight;
    int m_splitterPosition = 0;
    int m_lastWidth = 0;
    bool m_descriptionShown = false;
    int m_descriptionHeight = kDefaultDescriptionHeight;
    platform::ui::Widget* m_editor = nullptr;
    unsigned m_nextFeelId = kFirstFeelId;
    bool m_shadedStyle = false;
    bool m_shadeSubCategories = false;
    std::uint32_t m_frameColour = kDefaultFrameColour;
    std::uint32_t m_selectedBackgroundColour;
    std::uint32_t m_backgroundColour;
    std::uint32_t m_selectedTextColour;
    std::uint32_t m_textColour;
    bool m_updating = false;
    unsigned m_generation = 0;

    platform::ui::ChildWindow* m_window = nullptr;
    bool m_focusWithin = false;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_repaintCount = 0;
    std::filesystem::path m_cursorFolder;
    std::unique_ptr<platform::ui::ImageCursor> m_linkCursor;
    bool m_linkCursorTried = false;
    unsigned m_nextDelayTimerId = kFirstDelayTimerId;
    std::map<unsigned, DelayedPost> m_delayedPosts;
    std::unique_ptr<platform::ui::ChildWindow> m_ownWindow;
    std::unique_ptr<platform::ui::Image> m_backBuffer;
    std::unique_ptr<JOZToolTipCtrl> m_valueTip;
    bool m_valueTipsEnabled = false;
    bool m_draggingSplitter = false;
    bool m_draggingDescription = false;
    int m_dragStartY = 0;
    bool m_pressingEditor = false;
};
