/*
 * Keeps the grid's rows, selection and in-place editor in step. Rows sit in two chains: m_prevItem
 * and m_nextItem follow the whole tree in order, while m_prevShown and m_nextShown link the rows
 * that are shown under open categories. Showing, hiding and expanding rows relinks the second
 * chain, and getItemRect walks it from m_topItem to place a row. Messages from rows and editors
 * enter through handleMessages and end in the on... handlers. m_generation lets a call that is
 * under way notice that all rows were removed meanwhile.
 */
#include "app/propgrid/JOZPropertiesCtrl.h"

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/HslColor.h"
#include "app/propgrid/JOZCategoryItem.h"
#include "app/propgrid/JOZPropertyFeel.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/ValueFactories.h"
#include "app/propgrid/editors/StandardFeels.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCursor.h"
#include "platform/ui/SystemColors.h"

#include <string>
#include <system_error>

using platform::ui::MessageWord;
using platform::ui::Rect;
using platform::ui::SystemColors;

namespace {

constexpr Rect kNoGridItemRect{-1, -1, -1, -1};
// The link cursor's picture lets what is below show through this colour.
constexpr platform::ui::Color kLinkCursorTransparent{255, 0, 255};

// Searches the category and then its rows, depth first.
JOZPropertyItem* findItemInCategory(JOZCategoryItem* category, std::uint32_t identifier)
{
    if (category->getID() == identifier)
        return category;
    for (int i = 0; i < category->getChildCount(); ++i) {
        JOZPropertyItem* child = category->getChild(i);
        // An inner category is searched by recursion, which tests its own identifier first, so its
        // result stands for the whole branch.
        if (auto* inner = dynamic_cast<JOZCategoryItem*>(child)) {
            if (JOZPropertyItem* found = findItemInCategory(inner, identifier))
                return found;
        } else if (child->getID() == identifier) {
            return child;
        }
    }
    return nullptr;
}

} // namespace

JOZPropertiesCtrl::JOZPropertiesCtrl()
    : m_factories(makeValueFactories()), m_font(platform::ui::Font::stockGuiFont()),
      m_selectedBackgroundColour(SystemColors::get(SystemColors::kHighlight).toBgr()),
      m_backgroundColour(SystemColors::get(SystemColors::kWindow).toBgr()),
      m_selectedTextColour(SystemColors::get(SystemColors::kHighlightText).toBgr()),
      m_textColour(SystemColors::get(SystemColors::kWindowText).toBgr())
{
    StandardFeels::registerAll(*this);
    handleMessages();
}

JOZPropertiesCtrl::~JOZPropertiesCtrl()
{
    m_valueTip.reset();
    // The rows go while the window they may have editors on still stands.
    removeAllItems();
    // Takes the grid's callbacks off the window, which may outlive the grid and would otherwise
    // call into a destroyed object.
    attachWindow(nullptr);
}

// Unpacks each message's two words into typed arguments for the matching handler. The type named
// in toPointer has to be the one the sender packed; JOZDynCategoryItem casts itself to
// JOZCategoryItem for this reason.
void JOZPropertiesCtrl::handleMessages()
{
    const GridMessages& messages = GridMessages::get();
    onMessage(messages.propertyChanged, [this](MessageWord w, MessageWord) {
        onPropertyChanged(static_cast<std::uint32_t>(w.toNumber()));
        return MessageWord();
    });
    onMessage(messages.propertyButtonClicked, [this](MessageWord w, MessageWord) {
        // The handler's bool becomes the reply, 1 or 0; the other messages answer with an empty
        // word.
        return MessageWord::number(onPropertyButtonClicked(static_cast<std::uint32_t>(w.toNumber())) ? 1 : 0);
    });
    onMessage(messages.inPlaceShow, [this](MessageWord w, MessageWord) {
        // Without a selected row there is no identifier to hand on, so the notice is dropped.
        if (m_selectedItem)
            onInPlaceShow(w.toPointer<platform::ui::Widget>(), m_selectedItem->getID());
        return MessageWord();
    });
    onMessage(messages.inPlaceLooseFocus, [this](MessageWord w, MessageWord) {
        // Editing goes on while the focus stays in the grid.
        if (!isGridWindow(w.toPointer<platform::ui::Widget>())) {
            setFocusWithin(false);
            hideEditor();
            repaint();
        }
        return MessageWord();
    });
    onMessage(messages.hotLinkClicked, [this](MessageWord w, MessageWord) {
        onHotLinkClicked(static_cast<std::uint32_t>(w.toNumber()));
        return MessageWord();
    });
    onMessage(messages.dynAddClicked, [this](MessageWord w, MessageWord l) {
        onDynAddClicked(w.toPointer<JOZCategoryItem>(), l.toPointer<JOZPropertyItem>());
        return MessageWord();
    });
    onMessage(messages.dynRemoveClicked, [this](MessageWord w, MessageWord l) {
        onDynRemoveClicked(w.toPointer<JOZCategoryItem>(), l.toPointer<JOZPropertyItem>());
        return MessageWord();
    });
    onMessage(messages.setSelectionClicked, [this](MessageWord w, MessageWord) {
        onSetSelectionClicked(w.toPointer<JOZCategoryItem>());
        return MessageWord();
    });
    onMessage(messages.clearSelectionClicked, [this](MessageWord w, MessageWord) {
        onClearSelectionClicked(w.toPointer<JOZCategoryItem>());
        return MessageWord();
    });
}

// Moves the grid to another window, or off its window when given null. The old window loses its
// callbacks first, because they capture this object. Delayed messages still waiting are dropped,
// not delivered. Attaching the same window again unhooks it and sets it up afresh.
void JOZPropertiesCtrl::attachWindow(platform::ui::ChildWindow* window)
{
    // The tip belongs to the window it shows over.
    m_valueTip.reset();
    if (m_window) {
        for (const auto& pending : m_delayedPosts)
            m_window->stopTimer(pending.first);
        m_window->onTimer(nullptr);
        m_window->onPaint(nullptr);
        m_window->onResize(nullptr);
        m_window->onPointerMove(nullptr);
        m_window->onButtonDown(nullptr);
        m_window->onButtonUp(nullptr);
        m_window->onDoubleClick(nullptr);
        m_window->onWheel(nullptr);
        m_window->onScroll(nullptr);
        m_window->onKeyDown(nullptr);
        m_window->onFocusIn(nullptr);
        m_window->onFocusOut(nullptr);
        m_window->onCaptureLost(nullptr);
        m_window->onPreTranslate(nullptr);
        m_window->keepPlainKeys(false);
        if (m_window->hasCapture())
            m_window->releaseMouse();
        // A drag cannot end normally once the button-up callback is gone, so its state is reset
        // here.
        m_draggingSplitter = false;
        m_draggingDescription = false;
    }
    m_delayedPosts.clear();
    // Comes after the unhooking, which still works through m_window and may be dealing with this
    // very window. An owned window survives only if it is the one being attached.
    if (m_ownWindow && m_ownWindow.get() != window)
        m_ownWindow.reset();
    m_window = window;
    if (m_window) {
        m_window->onTimer([this](unsigned id) { onDelayTimer(id); });
        setUpWindow();
    }
}

void JOZPropertiesCtrl::setCursorFolder(const std::filesystem::path& folder)
{
    m_cursorFolder = folder;
    // Forgetting both the picture and the mark makes the next showLinkCursor look in the new
    // folder.
    m_linkCursor.reset();
    m_linkCursorTried = false;
}

void JOZPropertiesCtrl::showLinkCursor()
{
    if (!m_window)
        return;
    // The file is tried once for each folder, whether or not it loads, so that pointer moves do
    // not go back to the disk.
    if (!m_linkCursorTried) {
        m_linkCursorTried = true;
        const std::filesystem::path file = m_cursorFolder / (std::to_string(kLinkCursorId) + ".bmp");
        std::error_code error;
        // The form with an error code reports a path that cannot be read as no file instead of
        // throwing.
        if (!m_cursorFolder.empty() && std::filesystem::is_regular_file(file, error)) {
            try {
                m_linkCursor = std::make_unique<platform::ui::ImageCursor>(
                    platform::ui::Image::loadBmpFile(file),
                    platform::ui::ImageCursor::HotSpot{kLinkCursorHotSpotX, kLinkCursorHotSpotY},
                    kLinkCursorTransparent);
            } catch (const platform::ui::ImageError&) {
                // An unreadable picture leaves the standard hand.
                m_linkCursor.reset();
            }
        }
    }
    if (m_linkCursor)
        m_linkCursor->applyTo(*m_window);
    else
        platform::ui::setCursor(*m_window, platform::ui::CursorShape::Hand);
}

// Posts a message after a delay, timed by the window. Without a window there is no timer, so the
// message is posted at once instead of being lost.
void JOZPropertiesCtrl::postAfter(int delayMs, unsigned message, MessageWord wParam, MessageWord lParam)
{
    if (!m_window) {
        post(message, wParam, lParam);
        return;
    }
    // Each delay gets its own timer, so several can wait side by side; the id is also the key by
    // which attachWindow stops them.
    const unsigned id = m_nextDelayTimerId++;
    m_delayedPosts[id] = {message, wParam, lParam};
    m_window->startTimer(id, delayMs);
}

void JOZPropertiesCtrl::onDelayTimer(unsigned id)
{
    const auto found = m_delayedPosts.find(id);
    if (found == m_delayedPosts.end())
        return;
    // Copied out because the erase destroys the entry. The entry and its timer are both gone
    // before the post, so one delay gives one message.
    const DelayedPost pending = found->second;
    m_delayedPosts.erase(found);
    m_window->stopTimer(id);
    post(pending.message, pending.wParam, pending.lParam);
}

void JOZPropertiesCtrl::repaint()
{
    // Counted with or without a window, so a request leaves a trace even when nothing can be
    // drawn.
    ++m_repaintCount;
    if (m_window)
        m_window->invalidate();
}

void JOZPropertiesCtrl::repaintNow()
{
    ++m_repaintCount;
    if (m_window)
        m_window->updateNow();
}

// Appends a top-level category and takes ownership of it; the returned pointer stays valid while
// the grid keeps the category. Null is ignored and gives null back.
JOZCategoryItem* JOZPropertiesCtrl::addCategory(std::unique_ptr<JOZCategoryItem> category)
{
    if (!category)
        return nullptr;
    JOZCategoryItem* added = category.get();
    added->attach(this);
    added->m_parent = nullptr;
    // The last item may be a row deep inside the previous category, so previous item and previous
    // sibling can differ. If category A ends with row r, a new category B gets r as its previous
    // item and A as its previous sibling.
    added->m_prevItem = m_lastItem;
    added->m_nextItem = nullptr;
    if (m_lastItem)
        m_lastItem->m_nextItem = added;
    else
        m_firstItem = m_topItem = added;
    m_lastItem = added;
    if (!m_categories.empty()) {
        JOZCategoryItem* previous = m_categories.back().get();
        previous->m_nextSibling = added;
        added->m_prevSibling = previous;
    }
    m_categories.push_back(std::move(category));
    // Comes after the sibling links, since onItemShownChanged uses them to find the row behind
    // which a newly shown one belongs.
    added->setShown(true, false);
    repaint();
    return added;
}

JOZCategoryItem* JOZPropertiesCtrl::addCategory(std::uint32_t identifier, const std::string& name, int imageIndex)
{
    return addCategory(std::make_unique<JOZCategoryItem>(identifier, name, imageIndex));
}

void JOZPropertiesCtrl::removeAllItems()
{
    // Tells a showEditorFor still under way that its rows are gone; it compares this number before
    // and after hiding the old editor.
    ++m_generation;
    // Cleared first: the focus leaving the hidden editor for the grid must
    // not show the editor again for a row about to be deleted, nor draw the
    // rows, whose variables may be gone already (a grid being destroyed
    // outlives what its rows show).
    m_selectedItem = nullptr;
    m_topItem = nullptr;
    hideEditor();
    m_categories.clear();
    // These would otherwise point into the categories just destroyed.
    m_topItem = m_firstShown = m_lastShown = m_firstItem = m_lastItem = nullptr;
    m_editor = nullptr;
    repaint();
}

JOZCategoryItem* JOZPropertiesCtrl::getCategory(int index) const
{
    if (index < 0 || index >= getCategoryCount())
        return nullptr;
    return m_categories[static_cast<std::size_t>(index)].get();
}

// Searches in tree order, so of two rows with the same identifier the first is found; null when
// there is none.
JOZPropertyItem* JOZPropertiesCtrl::findItem(std::uint32_t identifier) const
{
    for (const auto& category : m_categories)
        if (JOZPropertyItem* found = findItemInCategory(category.get(), identifier))
            return found;
    return nullptr;
}

// Takes ownership and numbers the feel. Registering a keyword again points later lookups at the
// new feel, while the earlier one stays alive in m_ownedFeels, so pointers already handed out
// remain valid.
void JOZPropertiesCtrl::registerFeel(const std::string& keyword, std::unique_ptr<JOZPropertyFeel> feel)
{
    if (!feel)
        return;
    feel->setID(m_nextFeelId++);
    m_feels[keyword] = feel.get();
    m_ownedFeels.push_back(std::move(feel));
}

JOZPropertyFeel* JOZPropertiesCtrl::findFeel(const std::string& keyword) const
{
    const auto found = m_feels.find(keyword);
    return found == m_feels.end() ? nullptr : found->second;
}

void JOZPropertiesCtrl::addFactory(std::unique_ptr<JOZPropertiesFactory> factory)
{
    if (factory)
        m_factories.push_back(std::move(factory));
}

JOZPropertyValue* JOZPropertiesCtrl::createValue(std::uint32_t identifier, int typeCode,
                                                 const PropertyStorage& storage) const
{
    return createValueFrom(m_factories, identifier, typeCode, storage);
}

// Between this and endUpdate, onItemShownChanged still relinks rows but leaves layout and
// repainting for the end. The mark is a flag and not a count, so the first endUpdate clears it
// even when pairs are nested.
void JOZPropertiesCtrl::beginUpdate()
{
    m_updating = true;
    if (m_window)
        m_window->suspendUpdates();
}

void JOZPropertiesCtrl::endUpdate()
{
    m_updating = false;
    if (m_window)
        m_window->resumeUpdates();
    // Makes up for the layouts skipped during the update, using the size last given to onSize.
    recalcLayout(m_clientWidth, m_clientHeight);
    repaint();
}

void JOZPropertiesCtrl::setShadedStyle(bool on)
{
    if (m_shadedStyle == on)
        return;
    m_shadedStyle = on;
    repaint();
}

void JOZPropertiesCtrl::setShadeSubCategories(bool on)
{
    m_shadeSubCategories = on;
    repaint();
}

void JOZPropertiesCtrl::setFrameColour(std::uint32_t colour)
{
    // The colour goes to hue, saturation and lightness and back, so rounding may leave the stored
    // value slightly different from the one given. No repaint is requested here.
    const HslColor hsl = rgbToHsl(colour);
    m_frameColour = hslToRgb(hsl.hue, hsl.saturation, hsl.lightness);
}

void JOZPropertiesCtrl::setFocusWithin(bool within)
{
    m_focusWithin = within;
}

void JOZPropertiesCtrl::onSize(int width, int height)
{
    m_clientWidth = width;
    m_clientHeight = height;
    // A height of zero leaves the splitter and m_lastWidth as they were, so the column proportions
    // survive until the grid has a height again.
    if (height == 0)
        return;
    // A grid without a splitter yet gets half its width, the first size
    // too: a window may be sized only once, and a zero-width name column
    // would hide every name.
    if (m_splitterPosition < 1 || m_lastWidth > 0) {
        // Keeps the name column's share of the width: 100 of 400 is 0.25, so a new width of 600
        // moves the splitter to 150. A width of 0 brings the splitter to 0, and the next size then
        // starts again at half.
        const float ratio =
            m_splitterPosition < 1 ? 0.5F : static_cast<float>(m_splitterPosition) / static_cast<float>(m_lastWidth);
        m_splitterPosition = static_cast<int>(static_cast<float>(width) * ratio);
    }
    m_lastWidth = width;
    // Pulls the splitter back when it and the margin no longer fit. With width 100, margin 16 and
    // splitter 90, 106 exceeds 100 and the splitter goes to (100 - 16) / 2 = 42.
    if (width != 0 && m_splitterPosition + m_marginWidth > width)
        m_splitterPosition = (width - m_marginWidth) / 2;
    recalcLayout(width, height);
    repaint();
}

// Finds a row's place by walking the shown rows from m_topItem, one row height at a time. With
// rows starting at 0 and 20 high, the third row gets 40 to 60. A row scrolled above the top, below
// the area or not shown gives the rectangle of -1s. The last row found may reach past the bottom,
// since the loop tests only where a row starts.
Rect JOZPropertiesCtrl::getItemRect(const JOZPropertyItem* item) const
{
    if (!item || m_rowHeight <= 0)
        return kNoGridItemRect;
    const Rect rows = getRowsRect();
    int top = rows.top;
    for (const JOZPropertyItem* row = m_topItem; row && top < rows.bottom; row = row->m_nextShown) {
        if (row == item)
            return {rows.left, top, rows.right, top + m_rowHeight};
        top += m_rowHeight;
    }
    return kNoGridItemRect;
}

// Links a new row into the chain of all rows, behind everything the category already holds. The
// item must not be among the category's children yet, or the walk would end on it and link it to
// itself. The shown chain is left alone; onItemShownChanged deals with that.
void JOZPropertiesCtrl::insertChild(JOZCategoryItem* category, JOZPropertyItem* item)
{
    item->m_parent = category;
    JOZPropertyItem* point = category;
    // Follows last children downwards: if the category ends with inner category B and B ends with
    // row r, the point is r. A plain row makes the cast null and ends the loop.
    for (auto* inner = category; inner && inner->getChildCount() > 0;
         inner = dynamic_cast<JOZCategoryItem*>(point))
        point = inner->getChild(inner->getChildCount() - 1);
    item->m_prevItem = point;
    item->m_nextItem = point->m_nextItem;
    if (point->m_nextItem)
        point->m_nextItem->m_prevItem = item;
    else
        m_lastItem = item;
    point->m_nextItem = item;
    repaint();
}

// True when each category above the row is both shown and expanded, which a row needs to be in the
// shown chain. The row's own state is not looked at, and a top-level category passes because it
// has no parent.
bool JOZPropertiesCtrl::ancestorsOpen(const JOZPropertyItem* item)
{
    for (const JOZCategoryItem* up = item->getParent(); up; up = up->getParent())
        if (!up->isShown() || !up->isExpanded())
            return false;
    return true;
}

// Finds the last row of the block that a category occupies in the shown chain, or the category
// itself when nothing below it shows. asExpanded treats the outermost category as open whatever
// its flag says; a category being collapsed is already marked closed while its old block is still
// linked. Inner categories count by their own flag.
JOZPropertyItem* JOZPropertiesCtrl::lastShownDescendant(JOZCategoryItem* category, bool asExpanded)
{
    JOZCategoryItem* current = category;
    bool first = true;
    for (;;) {
        if ((!current->isExpanded() && !(first && asExpanded)) || current->getChildCount() == 0)
            return current;
        JOZPropertyItem* lastShown = nullptr;
        for (int i = current->getChildCount() - 1; i >= 0 && !lastShown; --i)
            if (current->getChild(i)->isShown())
                lastShown = current->getChild(i);
        if (!lastShown)
            return current;
        auto* inner = dynamic_cast<JOZCategoryItem*>(lastShown);
        if (!inner)
            return lastShown;
        current = inner;
        first = false;
    }
}

// Links the category's shown rows behind it, depth first, ties the last of them to follower and
// returns that last row. Hidden children are passed over and keep their old links. m_lastShown is
// not touched, so the caller has to update it when the block ends the chain.
JOZPropertyItem* JOZPropertiesCtrl::linkChildren(JOZCategoryItem* category, JOZPropertyItem* follower)
{
    JOZPropertyItem* last = category;
    if (category->isExpanded()) {
        for (int i = 0; i < category->getChildCount(); ++i) {
            JOZPropertyItem* child = category->getChild(i);
            if (!child->isShown())
                continue;
            last->m_nextShown = child;
            child->m_prevShown = last;
            // The null end is temporary: the next shown child or the closing lines below replace
            // it.
            if (auto* inner = dynamic_cast<JOZCategoryItem*>(child))
                last = linkChildren(inner, nullptr);
            else
                last = child;
        }
    }
    last->m_nextShown = follower;
    if (follower)
        follower->m_prevShown = last;
    return last;
}

// Takes a row out of the shown chain or puts it back, and moves the first, last and top pointers
// that referred to it. A category takes its block of shown rows along.
void JOZPropertiesCtrl::onItemShownChanged(JOZPropertyItem* item, bool shown)
{
    auto* category = dynamic_cast<JOZCategoryItem*>(item);
    if (!shown) {
        JOZPropertyItem* p = item->m_prevShown;
        JOZPropertyItem* n = nullptr;
        // A row under a collapsed or hidden category keeps links from when
        // it was last shown; they must not be followed.
        const bool linked = (p || m_firstShown == item) && ancestorsOpen(item);
        if (linked) {
            if (category) {
                // The follower is looked up behind the whole block: hiding B in the chain A, B,
                // b1, b2, C has to join A to C.
                n = lastShownDescendant(category, false)->m_nextShown;
                if (m_lastShown && m_lastShown->isDescendantOf(category))
                    m_lastShown = p;
            } else {
                n = item->m_nextShown;
            }
            if (p)
                p->m_nextShown = n;
            if (n)
                n->m_prevShown = p;
            // Null links mark the row as out of the chain, which the test for linked relies on
            // next time.
            item->m_nextShown = item->m_prevShown = nullptr;
            if (m_lastShown == item)
                m_lastShown = p;
            if (m_firstShown == item)
                m_firstShown = n;
            if (m_topItem == item)
                m_topItem = n;
            // The row below takes over the selection, or the one above if there is none below.
            // This waits until the chain is mended, because setSelectedItem walks it to place the
            // editor.
            if (m_selectedItem == item) {
                if (n)
                    setSelectedItem(n);
                else if (p)
                    setSelectedItem(p);
            }
        }
    } else if (ancestorsOpen(item)) {
        // A row under a collapsed or hidden category joins the shown rows
        // when that category opens; linking it now would put it in the
        // chain's backward links only.
        JOZPropertyItem* p = nullptr;
        // The place is behind the nearest shown sibling above, or behind the end of its block if
        // that sibling is a category. Without such a sibling it is right behind the parent; a
        // top-level category then has no parent either and becomes the first shown row.
        JOZPropertyItem* sibling = item->m_prevSibling;
        while (sibling && !sibling->isShown())
            sibling = sibling->m_prevSibling;
        if (sibling) {
            auto* siblingCategory = dynamic_cast<JOZCategoryItem*>(sibling);
            p = siblingCategory ? lastShownDescendant(siblingCategory, false) : sibling;
        } else {
            p = item->m_parent;
        }
        // Read before the links change. It also holds when both are null, so the first row put
        // into an empty chain becomes the last shown one too.
        const bool pWasLast = m_lastShown == p;
        JOZPropertyItem* last = item;
        if (category) {
            JOZPropertyItem* follower = p ? p->m_nextShown : m_firstShown;
            if (!p)
                m_firstShown = category;
            last = linkChildren(category, follower);
            // Without a scroll bar nothing can be scrolled out of view, so the top row has to be
            // the first shown row.
            if (m_topItem != m_firstShown && !isScrollBarShown())
                m_topItem = m_firstShown;
        } else {
            // A plain row hangs under a category, so p is at least that parent and not null.
            JOZPropertyItem* follower = p->m_nextShown;
            item->m_nextShown = follower;
            if (follower)
                follower->m_prevShown = item;
        }
        item->m_prevShown = p;
        if (p)
            p->m_nextShown = item;
        if (!m_firstShown)
            m_firstShown = item;
        if (!m_topItem)
            m_topItem = item;
        if (pWasLast)
            m_lastShown = last;
    }
    if (!m_updating) {
        recalcLayout(m_clientWidth, m_clientHeight);
        repaint();
    }
}

// Runs when the category's expanded flag already has its new value. Opening links the shown rows
// in between the category and its follower; closing bypasses them. Bypassed rows keep their old
// links, which is why the chain tests also ask ancestorsOpen.
void JOZPropertiesCtrl::onCategoryExpandChanged(JOZCategoryItem* category)
{
    if (!category->hasShownChild())
        return;
    // A category out of the shown rows links its rows when it joins them.
    const bool linked = category->m_prevShown || m_firstShown == category;
    if (linked && ancestorsOpen(category)) {
        if (category->isExpanded()) {
            // Saved first, since linkChildren overwrites the category's next link.
            JOZPropertyItem* follower = category->m_nextShown;
            JOZPropertyItem* last = linkChildren(category, follower);
            if (!follower)
                m_lastShown = last;
            updateScrollBar();
        } else {
            // In the chain A, a1, a2, B, closing A finds a2 as the last row and B behind it, and A
            // is then linked straight to B.
            JOZPropertyItem* last = lastShownDescendant(category, true);
            JOZPropertyItem* n = last->m_nextShown;
            category->m_nextShown = n;
            if (n)
                n->m_prevShown = category;
            else
                m_lastShown = category;
            if (m_selectedItem && m_selectedItem->isDescendantOf(category)) {
                // Moved without the selection notification.
                m_selectedItem->setSelected(false);
                m_selectedItem = category;
                category->setSelected(true);
                hideEditor();
            }
            // The top row has to stay in the chain, or getItemRect would start its walk among rows
            // that are now hidden.
            if (m_topItem && m_topItem->isDescendantOf(category))
                m_topItem = category;
            recalcLayout(m_clientWidth, m_clientHeight);
        }
    }
    repaint();
}

// Moves the selection, with null clearing it, and reports the result. Choosing the row already
// selected does nothing, so neither the editor nor the notification is repeated.
void JOZPropertiesCtrl::setSelectedItem(JOZPropertyItem* item)
{
    if (item == m_selectedItem)
        return;
    if (item) {
        if (m_selectedItem)
            m_selectedItem->setSelected(false);
        // Stored before the editor is opened, as showEditorFor looks the row up again and may
        // leave null here.
        m_selectedItem = item;
        if (getItemRect(item).bottom <= getRowsRect().bottom)
            showEditorFor(item);
        if (m_selectedItem)
            m_selectedItem->setSelected(true);
    } else {
        hideEditor();
        if (m_selectedItem)
            m_selectedItem->setSelected(false);
        m_selectedItem = nullptr;
    }
    // Passes the member and not the argument, because the argument's row may have been deleted
    // while the old editor was being hidden.
    onSelectionChanged(m_selectedItem);
    repaint();
}

// Replaces the current editor with the one for this row, or just closes it when the row is
// disabled. A row without a feel gets no editor.
void JOZPropertiesCtrl::showEditorFor(JOZPropertyItem* item)
{
    if (!item->isEnabled()) {
        hideEditor();
        return;
    }
    Rect cell = getItemRect(item);
    // Narrows the row to its value column, which starts 2 pixels past the margin and the splitter.
    cell.left += m_marginWidth + m_splitterPosition + 2;
    // Only the identifier is carried across hideEditor: the focus change it causes may lead to
    // code that removes rows, and the pointer would then be dead.
    const std::uint32_t identifier = item->getID();
    const unsigned generation = m_generation;
    hideEditor();
    // All rows were removed meanwhile. A new row may have the same identifier, so no lookup is
    // made.
    if (generation != m_generation) {
        m_selectedItem = nullptr;
        return;
    }
    m_selectedItem = findItem(identifier);
    if (m_selectedItem && m_selectedItem->isEnabled() && m_selectedItem->getFeel())
        m_editor = m_selectedItem->getFeel()->showInPlaceWindow(cell, m_selectedItem);
}

void JOZPropertiesCtrl::hideEditor()
{
    if (m_editor)
        m_editor->setVisible(false);
    m_editor = nullptr;
}

// An editor belongs to the selected row, so a change to another row only repaints. Disabling the
// selected row closes its editor; enabling it opens one unless one is already there.
void JOZPropertiesCtrl::onItemStateChanged(JOZPropertyItem* item, bool enabled)
{
    if (item && item == m_selectedItem) {
        if (!enabled)
            hideEditor();
        else if (!m_editor)
            showEditorFor(item);
    }
    repaint();
}

void JOZPropertiesCtrl::onPropertyChanged(std::uint32_t) {}

bool JOZPropertiesCtrl::onPropertyButtonClicked(std::uint32_t)
{
    // Makes the reply to the button message 0.
    return false;
}

// Called by setSelectedItem with the new row, or null after clearing. A selection moved by
// collapsing a category does not pass through here.
void JOZPropertiesCtrl::onSelectionChanged(JOZPropertyItem*) {}

// The identifier is that of the row selected when the message is handled.
void JOZPropertiesCtrl::onInPlaceShow(platform::ui::Widget*, std::uint32_t) {}

// Reached after the link's delay, so the row may no longer exist and findItem can return null for
// this identifier.
void JOZPropertiesCtrl::onHotLinkClicked(std::uint32_t) {}

// The row may be null, as JOZDynCategoryItem sends the add message without a target too.
void JOZPropertiesCtrl::onDynAddClicked(JOZCategoryItem*, JOZPropertyItem*) {}

// JOZDynCategoryItem sends this only with a target row, which can be the category itself.
void JOZPropertiesCtrl::onDynRemoveClicked(JOZCategoryItem*, JOZPropertyItem*) {}

void JOZPropertiesCtrl::onSetSelectionClicked(JOZCategoryItem*) {}

void JOZPropertiesCtrl::onClearSelectionClicked(JOZCategoryItem*) {}

void JOZPropertiesCtrl::onItemRightClick(JOZPropertyItem*, int, int) {}
