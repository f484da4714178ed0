/*
 * Keeps captions, the current index, fonts and colours in one Qt widget, and measures, hit-tests
 * and paints from that state. TabControl holds none of it: its methods find the widget through
 * tabStripOf at each call and fall back to a neutral answer when there is none. Rectangles are
 * computed from the captions and fonts on demand, and painting and hit-testing share them, so a
 * click lands on the tab that is drawn there. Mouse and arrow keys go through choose, which runs
 * the handlers; the program's calls write the index directly and run none.
 */
#include "platform/ui/tabs/TabControl.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/detail/ImageQt.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace platform::ui {

namespace {

// Averages each channel and rounds down: 255 and 86 give 170.
Color tabControlMix(Color a, Color b)
{
    return {static_cast<std::uint8_t>((a.red + b.red) / 2), static_cast<std::uint8_t>((a.green + b.green) / 2),
            static_cast<std::uint8_t>((a.blue + b.blue) / 2)};
}

} // namespace

// The toolkit window behind a TabControl; it keeps the tabs and draws them
// itself, so the look is the same on every machine.
class TabStripWidget : public QWidget {
public:
    explicit TabStripWidget(QWidget* parent) : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        // Tells Qt not to clear the widget before painting. This holds because picture() fills its
        // whole image first; without that fill, old pixels would show through.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    std::vector<std::string> captions;
    // Either a valid index into `captions` or kNoTab. Whatever inserts or erases captions has to
    // adjust it in the same step.
    int current = TabControl::kNoTab;
    std::function<bool()> changing;
    std::function<void()> changed;
    // Both looks draw with these two fonts; only the colours depend on `ownerDrawn`.
    Font normal = Font::stockGuiFont();
    Font selected = Font::stockGuiFont();
    Color text = SystemColors::get(SystemColors::kButtonText);
    Color background = SystemColors::get(SystemColors::kButtonFace);
    bool ownerDrawn = false;

    // "Ag" has a tall letter and a descender. The taller font decides, so the row keeps its height
    // when the current tab changes: lines of 13 and 14 give 14 + 2 * 3 = 20.
    int tabHeight() const
    {
        const int line = std::max(normal.textExtent("Ag").height, selected.textExtent("Ag").height);
        return line + 2 * TabControl::kCaptionPaddingY;
    }

    // The index must be valid; it is not checked here.
    int tabWidth(int index) const
    {
        const std::string& caption = captions[static_cast<std::size_t>(index)];
        // Wide enough for either font, so a tab keeps its width when chosen.
        const int widest = std::max(normal.textExtent(caption).width, selected.textExtent(caption).width);
        return widest + 2 * TabControl::kCaptionPaddingX;
    }

    // Adds up the widths of the tabs before it. With widths 56 and 70, tab 0 spans 2 to 58 and tab
    // 1 spans 58 to 128. The sum is not cut at the control's width, so late tabs can lie beyond
    // its right edge.
    Rect tabRect(int index) const
    {
        if (index < 0 || index >= static_cast<int>(captions.size()))
            return {};
        int left = TabControl::kFrameWidth;
        for (int i = 0; i < index; ++i)
            left += tabWidth(i);
        return {left, TabControl::kFrameWidth, left + tabWidth(index), TabControl::kFrameWidth + tabHeight()};
    }

    // For a control of 300 by 200 with tabs 20 high this is left 2, top 24, right 298, bottom 198.
    // The max calls keep right and bottom from falling below left and top when the control is
    // smaller than its frame.
    Rect displayRect() const
    {
        const int top = TabControl::kFrameWidth + tabHeight() + TabControl::kFrameWidth;
        return {TabControl::kFrameWidth, top, std::max(TabControl::kFrameWidth, width() - TabControl::kFrameWidth),
                std::max(top, height() - TabControl::kFrameWidth)};
    }

    // Right and bottom edges are exclusive, so an x shared by two neighbours belongs to the right
    // one.
    int tabAt(int x, int y) const
    {
        for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
            const Rect r = tabRect(i);
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                return i;
        }
        return TabControl::kNoTab;
    }

    // A person's choice: asked first, told after.
    void choose(int index)
    {
        if (index < 0 || index >= static_cast<int>(captions.size()) || index == current)
            return;
        // Runs while `current` is still the old tab. With no handler set, the change goes ahead.
        if (changing && !changing())
            return;
        // Set before the changed handler runs, so that the handler reads the new index.
        current = index;
        update();
        if (changed)
            changed();
    }

    // The source of both the painting on screen and render(), so the two cannot differ.
    Image picture() const
    {
        Image image(width(), height());
        if (image.empty())
            return image;
        const Color fill = ownerDrawn ? background : SystemColors::get(SystemColors::kButtonFace);
        const Color ink = ownerDrawn ? text : SystemColors::get(SystemColors::kButtonText);
        // In the owner-drawn look light and dark are the same mixed colour, which makes the frame
        // flat instead of raised.
        const Color light = ownerDrawn ? tabControlMix(text, background) : SystemColors::get(SystemColors::kButtonHighlight);
        const Color dark = ownerDrawn ? tabControlMix(text, background) : SystemColors::get(SystemColors::kButtonShadow);
        image.fill(fill);
        Canvas canvas(image);
        const Rect page = displayRect();
        // The lower edge of the tabs: with a page top of 24 it is 22, where a tab's rectangle
        // ends.
        const int stripBottom = page.top - TabControl::kFrameWidth;
        // The page's frame: light on the top and left, dark below and right.
        canvas.setPenColor(light);
        canvas.segment(0, stripBottom, width(), stripBottom);
        canvas.segment(0, stripBottom, 0, height());
        canvas.setPenColor(dark);
        canvas.segment(width() - 1, stripBottom, width() - 1, height());
        canvas.segment(0, height() - 1, width(), height() - 1);
        for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
            const Rect r = tabRect(i);
            const bool chosen = i == current;
            // The current tab stands up to the frame's top and opens into
            // the page.
            const int top = chosen ? r.top - TabControl::kFrameWidth + 1 : r.top;
            canvas.setBrushColor(fill);
            // The current tab's fill goes one pixel lower and wipes out the frame's light line
            // beneath it. The frame therefore has to be drawn before the tabs.
            canvas.fillRect(r.left, top, r.right, stripBottom + (chosen ? 1 : 0));
            canvas.setPenColor(light);
            canvas.segment(r.left, stripBottom, r.left, top);
            canvas.segment(r.left, top, r.right - 1, top);
            canvas.setPenColor(dark);
            canvas.segment(r.right - 1, top, r.right - 1, stripBottom);
            const Font& font = chosen ? selected : normal;
            font.drawTextInBox(canvas, {r.left, top, r.right, stripBottom}, captions[static_cast<std::size_t>(i)], ink,
                               Font::Align::Centre, true);
        }
        return image;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, toQImage(picture()));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        const QPoint at = e->position().toPoint();
        const int index = tabAt(at.x(), at.y());
        if (index == TabControl::kNoTab)
            return;
        // The clicked strip takes the focus even if the choice is then refused, so the arrow keys
        // work from there.
        setFocus(Qt::MouseFocusReason);
        choose(index);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // With no current tab (-1) Left does nothing here, while Right picks -1 + 1 = 0, the first
        // tab if there is one. At either end the key goes to QWidget, which leaves it for the
        // parent.
        if (e->key() == Qt::Key_Left && current > 0)
            choose(current - 1);
        else if (e->key() == Qt::Key_Right && current + 1 < static_cast<int>(captions.size()))
            choose(current + 1);
        else
            QWidget::keyPressEvent(e);
    }
};

namespace {

// Null when the widget is gone or is of another type; callers test for that.
TabStripWidget* tabStripOf(const Widget& widget)
{
    return dynamic_cast<TabStripWidget*>(widget.impl().widget.data());
}

} // namespace

TabControl::TabControl(Widget& parent) : Widget(makeControl<TabStripWidget>(parent)) {}

int TabControl::insertTab(int index, const std::string& caption)
{
    auto* strip = tabStripOf(*this);
    if (!strip)
        return kNoTab;
    // With two tabs, 7 becomes 2 and -3 becomes 0.
    const int at = std::clamp(index, 0, static_cast<int>(strip->captions.size()));
    strip->captions.insert(strip->captions.begin() + at, caption);
    // Only a control that was empty picks a current tab by itself. If others remain after the
    // current one was deleted, an insertion leaves none current. An insertion at the current index
    // pushes that tab right, hence `<=`: current 0 becomes 1 when a tab goes in at 0.
    if (strip->current == kNoTab && strip->captions.size() == 1)
        strip->current = 0;
    else if (strip->current != kNoTab && at <= strip->current)
        ++strip->current;
    strip->update();
    return at;
}

bool TabControl::deleteTab(int index)
{
    auto* strip = tabStripOf(*this);
    if (!strip || index < 0 || index >= static_cast<int>(strip->captions.size()))
        return false;
    strip->captions.erase(strip->captions.begin() + index);
    // No neighbour takes over from a deleted current tab, and no handler is told. With current 2,
    // deleting tab 0 makes it 1, still on the same caption.
    if (index == strip->current)
        strip->current = kNoTab;
    else if (index < strip->current)
        --strip->current;
    strip->update();
    return true;
}

void TabControl::deleteAllTabs()
{
    if (auto* strip = tabStripOf(*this)) {
        strip->captions.clear();
        strip->current = kNoTab;
        strip->update();
    }
}

int TabControl::tabCount() const
{
    auto* strip = tabStripOf(*this);
    return strip ? static_cast<int>(strip->captions.size()) : 0;
}

std::string TabControl::caption(int index) const
{
    auto* strip = tabStripOf(*this);
    if (!strip || index < 0 || index >= static_cast<int>(strip->captions.size()))
        return {};
    return strip->captions[static_cast<std::size_t>(index)];
}

bool TabControl::setCaption(int index, const std::string& caption)
{
    auto* strip = tabStripOf(*this);
    if (!strip || index < 0 || index >= static_cast<int>(strip->captions.size()))
        return false;
    // A new caption can change the tab's width, which moves the tabs to its right.
    strip->captions[static_cast<std::size_t>(index)] = caption;
    strip->update();
    return true;
}

int TabControl::currentIndex() const
{
    auto* strip = tabStripOf(*this);
    return strip ? strip->current : kNoTab;
}

// Writes the index without going through choose, so no handler runs. kNoTab also comes back when
// no tab was current before, although the new index is then set.
int TabControl::setCurrentIndex(int index)
{
    auto* strip = tabStripOf(*this);
    if (!strip || index < 0 || index >= static_cast<int>(strip->captions.size()))
        return kNoTab;
    const int previous = strip->current;
    strip->current = index;
    strip->update();
    return previous;
}

Rect TabControl::displayRect() const
{
    auto* strip = tabStripOf(*this);
    return strip ? strip->displayRect() : Rect{};
}

Rect TabControl::tabRect(int index) const
{
    auto* strip = tabStripOf(*this);
    return strip ? strip->tabRect(index) : Rect{};
}

int TabControl::tabAt(int x, int y) const
{
    auto* strip = tabStripOf(*this);
    return strip ? strip->tabAt(x, y) : kNoTab;
}

// One handler at a time: a later call replaces the earlier one, and an empty function counts as
// consent.
void TabControl::onSelectionChanging(std::function<bool()> handler)
{
    if (auto* strip = tabStripOf(*this))
        strip->changing = std::move(handler);
}

void TabControl::onSelectionChanged(std::function<void()> handler)
{
    if (auto* strip = tabStripOf(*this))
        strip->changed = std::move(handler);
}

// Larger or smaller fonts change the tabs' size and so displayRect; pages placed by the old
// rectangle need placing again.
void TabControl::setFonts(const Font& normal, const Font& selected)
{
    if (auto* strip = tabStripOf(*this)) {
        strip->normal = normal;
        strip->selected = selected;
        strip->update();
    }
}

Font TabControl::normalFont() const
{
    auto* strip = tabStripOf(*this);
    return strip ? strip->normal : Font::stockGuiFont();
}

Font TabControl::selectedFont() const
{
    auto* strip = tabStripOf(*this);
    return strip ? strip->selected : Font::stockGuiFont();
}

// Kept at once, but seen only while owner drawing is on.
void TabControl::setColors(Color text, Color background)
{
    if (auto* strip = tabStripOf(*this)) {
        strip->text = text;
        strip->background = background;
        strip->update();
    }
}

Color TabControl::textColor() const
{
    auto* strip = tabStripOf(*this);
    return strip ? strip->text : Color::black();
}

Color TabControl::backgroundColor() const
{
    auto* strip = tabStripOf(*this);
    return strip ? strip->background : Color::white();
}

// Switches colours only; tab sizes and the page area stay as they are.
void TabControl::setOwnerDrawn(bool ownerDrawn)
{
    if (auto* strip = tabStripOf(*this)) {
        strip->ownerDrawn = ownerDrawn;
        strip->update();
    }
}

bool TabControl::ownerDrawn() const
{
    auto* strip = tabStripOf(*this);
    return strip && strip->ownerDrawn;
}

// Draws a new image at each call from the present state, without waiting for a paint event.
Image TabControl::render() const
{
    auto* strip = tabStripOf(*this);
    return strip ? strip->picture() : Image();
}

} // namespace platform::ui
