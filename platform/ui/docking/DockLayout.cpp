#include "platform/ui/docking/DockLayout.h"

#include "platform/ui/docking/DockPane.h"
#include "platform/ui/Form.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/detail/DockPaneFloating.h"
#include "platform/ui/framework/ApplicationProfile.h"
#include "platform/ui/screens/Screens.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <optional>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace platform::ui {

namespace {

// What a docked pane takes when neither the caller nor the pane says.
constexpr int kDockDefaultHeight = 120;
constexpr int kDockDefaultWidth = 240;
// Stored identifiers are 16-bit, as the window system's control ids.
constexpr unsigned kDockIdMask = 0xFFFF;
// The largest id a list holds: a 32-bit unsigned number, as stored.
constexpr long long kLargestStoredDockId = 0xFFFFFFFFLL;
// A stored pane: side, shown, size, left, top, width, height.
constexpr size_t kPaneFieldCount = 7;

int dockSideBit(DockSide side)
{
    switch (side) {
    case DockSide::Top:
        return DockSides::kTop;
    case DockSide::Bottom:
        return DockSides::kBottom;
    case DockSide::Left:
        return DockSides::kLeft;
    case DockSide::Right:
        return DockSides::kRight;
    case DockSide::Floating:
        return 0;
    }
    return 0;
}

// One whole decimal number and nothing else, blanks around it aside. Read
// wide and held at long long's ends, so no number past int's range is taken
// as another.
std::optional<long long> wholeField(std::string_view text);

// The stored list of pane ids, each the whole text between its commas and a
// 32-bit unsigned number, kept in its low 16 bits as the window system's
// control ids are; 0 names no pane. A list with any other entry ("59411abc",
// "", "1e4", past 32 bits) is none this layout wrote, and is refused whole:
// strtoul took the digits before a word and skipped an entry without any.
std::optional<std::vector<int>> dockIdList(const std::string& text)
{
    std::vector<int> ids;
    if (text.find_first_not_of(' ') == std::string::npos)
        return ids;
    std::string_view rest = text;
    for (;;) {
        const size_t comma = rest.find(',');
        const std::optional<long long> value = wholeField(rest.substr(0, comma));
        if (!value || *value < 0 || *value > kLargestStoredDockId)
            return std::nullopt;
        const int id = static_cast<int>(static_cast<unsigned long long>(*value) & kDockIdMask);
        if (id != 0)
            ids.push_back(id);
        if (comma == std::string_view::npos)
            return ids;
        rest.remove_prefix(comma + 1);
    }
}

// One whole decimal number and nothing else, blanks around it aside. Read
// wide and held at long long's ends, so no number past int's range is taken
// as another.
std::optional<long long> wholeField(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // from_chars takes no "+".
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size() || (error != std::errc() && error != std::errc::result_out_of_range))
        return std::nullopt;
    if (error == std::errc::result_out_of_range)
        return text.front() == '-' ? LLONG_MIN : LLONG_MAX;
    return value;
}

// A stored pane's fields, each whole: scanf took the digits before junk in
// the last one, so "...,300,4e2" stood for a pane 4 pixels high.
std::optional<std::array<long long, kPaneFieldCount>> paneFields(std::string_view text)
{
    std::array<long long, kPaneFieldCount> fields{};
    for (size_t i = 0; i < kPaneFieldCount; ++i) {
        const bool last = i + 1 == kPaneFieldCount;
        const size_t comma = last ? std::string_view::npos : text.find(',');
        if (!last && comma == std::string_view::npos)
            return std::nullopt;
        const std::optional<long long> field = wholeField(text.substr(0, comma));
        if (!field)
            return std::nullopt;
        fields[i] = *field;
        text = last ? std::string_view() : text.substr(comma + 1);
    }
    return fields;
}

} // namespace

struct DockLayout::Impl {
    struct Entry {
        DockPane* pane = nullptr;
        DockSide side = DockSide::Top;
        int allowed = DockSides::kAny;
        bool shown = true;
        int size = 0;
        // Where a floating pane docks again when the user asks.
        DockSide dockedSide = DockSide::Floating;
        bool toolBar = false;
        BarSize rowSize{};
        BarSize columnSize{};
    };

    // The tool bars along one side that the next one may join: the row's
    // (or column's) outer edge, how much of its length they use and how
    // thick it is.
    struct BarRow {
        bool open = false;
        int start = 0;
        int origin = 0; // where its length begins
        int used = 0;
        int thickness = 0;
    };

    Form* frame = nullptr;
    Widget* central = nullptr;
    Widget* bottomBar = nullptr;
    std::function<int(int)> bottomBarHeight;
    std::vector<Entry> entries;
    bool pending = false;

    Entry* find(const DockPane& pane)
    {
        for (Entry& entry : entries)
            if (entry.pane == &pane)
                return &entry;
        return nullptr;
    }

    int extent(const Entry& entry) const
    {
        const bool across = entry.side == DockSide::Top || entry.side == DockSide::Bottom;
        if (entry.toolBar)
            return across ? entry.rowSize.height : entry.columnSize.width;
        if (entry.size > 0)
            return entry.size;
        const int own = across ? entry.pane->height() : entry.pane->width();
        return own > 0 ? own : (across ? kDockDefaultHeight : kDockDefaultWidth);
    }

    void layout()
    {
        pending = false;
        if (!frame)
            return;
        Rect area{0, 0, frame->clientWidth(), frame->clientHeight()};
        if (bottomBar && bottomBar->visible()) {
            const int wanted = bottomBarHeight ? std::max(0, bottomBarHeight(area.width())) : 0;
            const int height = std::min(wanted, area.height());
            bottomBar->setBounds(area.left, area.bottom - height, area.width(), height);
            area.bottom -= height;
        }
        BarRow rows[4];
        for (Entry& entry : entries) {
            // The layout's own state holds even for a locked pane.
            setPaneFloatingUnlocked(*entry.pane, entry.side == DockSide::Floating);
            entry.pane->setVisible(entry.shown);
            if (!entry.shown || entry.side == DockSide::Floating)
                continue;
            if (entry.toolBar) {
                placeBar(entry, area, rows[static_cast<int>(entry.side)]);
                continue;
            }
            // Another pane ends the tool bars' rows.
            for (BarRow& row : rows)
                row.open = false;
            switch (entry.side) {
            case DockSide::Top: {
                const int height = std::min(extent(entry), std::max(0, area.height()));
                entry.pane->setBounds(area.left, area.top, area.width(), height);
                area.top += height;
                break;
            }
            case DockSide::Bottom: {
                const int height = std::min(extent(entry), std::max(0, area.height()));
                entry.pane->setBounds(area.left, area.bottom - height, area.width(), height);
                area.bottom -= height;
                break;
            }
            case DockSide::Left: {
                const int width = std::min(extent(entry), std::max(0, area.width()));
                entry.pane->setBounds(area.left, area.top, width, area.height());
                area.left += width;
                break;
            }
            case DockSide::Right: {
                const int width = std::min(extent(entry), std::max(0, area.width()));
                entry.pane->setBounds(area.right - width, area.top, width, area.height());
                area.right -= width;
                break;
            }
            case DockSide::Floating:
                break;
            }
        }
        if (central)
            central->setBounds(area.left, area.top, std::max(0, area.width()), std::max(0, area.height()));
    }

    // A tool bar joins the open row of its side when it fits after the bars
    // there, or starts a new row nearer the middle of the area. Bars lie
    // against the row's outer edge; a thicker one widens the row inwards.
    static void placeBar(const Entry& entry, Rect& area, BarRow& row)
    {
        const bool across = entry.side == DockSide::Top || entry.side == DockSide::Bottom;
        const BarSize size = across ? entry.rowSize : entry.columnSize;
        const int room = std::max(0, across ? area.width() : area.height());
        const int length = std::min(across ? size.width : size.height, room);
        const int thickness = std::max(0, across ? size.height : size.width);
        const int end = across ? area.right : area.bottom;
        if (!row.open || row.origin + row.used + length > end) {
            row = {true, 0, across ? area.left : area.top, 0, 0};
            switch (entry.side) {
            case DockSide::Top:
                row.start = area.top;
                break;
            case DockSide::Bottom:
                row.start = area.bottom;
                break;
            case DockSide::Left:
                row.start = area.left;
                break;
            case DockSide::Right:
                row.start = area.right;
                break;
            case DockSide::Floating:
                break;
            }
        }
        const int grow = std::max(0, thickness - row.thickness);
        row.thickness += grow;
        switch (entry.side) {
        case DockSide::Top:
            entry.pane->setBounds(row.origin + row.used, row.start, length, thickness);
            area.top += grow;
            break;
        case DockSide::Bottom:
            entry.pane->setBounds(row.origin + row.used, row.start - thickness, length, thickness);
            area.bottom -= grow;
            break;
        case DockSide::Left:
            entry.pane->setBounds(row.start, row.origin + row.used, thickness, length);
            area.left += grow;
            break;
        case DockSide::Right:
            entry.pane->setBounds(row.start - thickness, row.origin + row.used, thickness, length);
            area.right -= grow;
            break;
        case DockSide::Floating:
            break;
        }
        row.used += length;
    }

    // The side whose edge of the client area lies within the drop band of
    // a screen point, among the sides the pane may take.
    std::optional<DockSide> dropSide(const Entry& entry, int screenX, int screenY) const
    {
        if (!frame)
            return std::nullopt;
        const Rect outer = frame->screenRect();
        const Rect client{outer.left, outer.bottom - frame->clientHeight(), outer.left + frame->clientWidth(),
                          outer.bottom};
        const int band = DockLayout::kDockDropBand;
        const bool alongX = screenY >= client.top - band && screenY < client.bottom + band;
        const bool alongY = screenX >= client.left - band && screenX < client.right + band;
        const struct {
            DockSide side;
            bool near;
        } edges[] = {
            {DockSide::Top, alongY && std::abs(screenY - client.top) < band},
            {DockSide::Bottom, alongY && std::abs(screenY - client.bottom) < band},
            {DockSide::Left, alongX && std::abs(screenX - client.left) < band},
            {DockSide::Right, alongX && std::abs(screenX - client.right) < band},
        };
        for (const auto& edge : edges)
            if (edge.near && (entry.allowed & dockSideBit(edge.side)))
                return edge.side;
        return std::nullopt;
    }

    // A tool bar docked to another side goes after the bars there.
    void moveToEnd(const DockPane& pane)
    {
        const auto found =
            std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.pane == &pane; });
        if (found == entries.end() || !found->toolBar)
            return;
        Entry moved = *found;
        entries.erase(found);
        entries.push_back(moved);
    }
};

DockLayout::DockLayout(Form& frame) : m_impl(std::make_shared<Impl>())
{
    m_impl->frame = &frame;
    std::weak_ptr<Impl> weak = m_impl;
    frame.onResize([weak](int, int) {
        if (auto impl = weak.lock())
            impl->layout();
    });
}

DockLayout::~DockLayout()
{
    for (const Impl::Entry& entry : m_impl->entries) {
        entry.pane->onPaneHeightChange({});
        entry.pane->onPaneWidthChange({});
        entry.pane->onDockRequest({});
        entry.pane->onResizeTracked({});
    }
    if (m_impl->frame)
        m_impl->frame->onResize({});
}

void DockLayout::setCentral(Widget* central)
{
    m_impl->central = central;
    m_impl->layout();
}

void DockLayout::setBottomBar(Widget* bar, int height)
{
    setBottomBar(bar, [height](int) { return height; });
}

void DockLayout::setBottomBar(Widget* bar, std::function<int(int width)> heightForWidth)
{
    m_impl->bottomBar = bar;
    m_impl->bottomBarHeight = std::move(heightForWidth);
    m_impl->layout();
}

void DockLayout::addPane(DockPane& pane, const PaneOptions& options)
{
    if (m_impl->find(pane))
        return;
    Impl::Entry entry;
    entry.pane = &pane;
    entry.side = options.side;
    entry.allowed = options.allowedSides;
    entry.shown = options.shown;
    entry.size = options.size;
    entry.dockedSide = options.side;
    entry.toolBar = options.toolBar;
    entry.rowSize = options.rowSize;
    entry.columnSize = options.columnSize;
    if (entry.side != DockSide::Floating)
        entry.size = m_impl->extent(entry);
    else
        for (const DockSide side : {DockSide::Top, DockSide::Bottom, DockSide::Left, DockSide::Right})
            if (entry.allowed & dockSideBit(side)) {
                entry.dockedSide = side;
                break;
            }
    m_impl->entries.push_back(entry);
    // A pane fitted to its content asks for a new height, which it gets
    // docked across the window, or a new width, which it gets docked at the
    // left or right; either when the loop is next idle.
    std::weak_ptr<Impl> weak = m_impl;
    DockLayout* self = this;
    const auto fittedSize = [weak, self, paneAddress = &pane](DockSide side, DockSide opposite) {
        return [weak, self, paneAddress, side, opposite](int size) {
            auto impl = weak.lock();
            if (!impl)
                return;
            Impl::Entry* found = impl->find(*paneAddress);
            if (!found || (found->side != side && found->side != opposite))
                return;
            found->size = size;
            self->recalcLayoutAtIdle();
        };
    };
    pane.onPaneHeightChange(fittedSize(DockSide::Top, DockSide::Bottom));
    pane.onPaneWidthChange(fittedSize(DockSide::Left, DockSide::Right));
    // What the user does to the pane: the layout keeps its state and places
    // it (a locked pane still toggles; it refuses drags itself).
    pane.onDockRequest([weak, paneAddress = &pane](const DockPane::DockRequest& request) {
        auto impl = weak.lock();
        if (!impl)
            return;
        Impl::Entry* found = impl->find(*paneAddress);
        if (!found)
            return;
        if (request.floating && request.dropped) {
            if (const auto side = impl->dropSide(*found, request.pointerX, request.pointerY)) {
                const bool moved = *side != found->side;
                found->side = *side;
                found->dockedSide = *side;
                if (moved)
                    impl->moveToEnd(*paneAddress);
                impl->layout();
                return;
            }
        }
        if (request.floating) {
            if (found->side != DockSide::Floating)
                found->dockedSide = found->side;
            found->side = DockSide::Floating;
        } else if (found->dockedSide != DockSide::Floating) {
            found->side = found->dockedSide;
        }
        impl->layout();
        if (request.floating && request.dropped)
            placeFloatingPane(*paneAddress, {request.screenX, request.screenY, request.screenX + paneAddress->width(),
                                             request.screenY + paneAddress->height()});
    });
    // The floating pane's close box hides it as the View menu would: it
    // stays hidden until shown again.
    pane.onCloseBox([weak, paneAddress = &pane] {
        auto impl = weak.lock();
        Impl::Entry* found = impl ? impl->find(*paneAddress) : nullptr;
        if (!found)
            return;
        found->shown = false;
        paneAddress->setVisible(false);
        impl->layout();
    });
    pane.onResizeTracked([weak, paneAddress = &pane](int width, int height) {
        auto impl = weak.lock();
        if (!impl)
            return;
        Impl::Entry* found = impl->find(*paneAddress);
        if (!found || found->side == DockSide::Floating)
            return;
        const bool across = found->side == DockSide::Top || found->side == DockSide::Bottom;
        found->size = across ? height : width;
        impl->layout();
    });
    m_impl->layout();
}

void DockLayout::removePane(DockPane& pane)
{
    if (m_impl->find(pane)) {
        pane.onPaneHeightChange({});
        pane.onPaneWidthChange({});
        pane.onDockRequest({});
        pane.onCloseBox({});
        pane.onResizeTracked({});
    }
    auto& entries = m_impl->entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Impl::Entry& e) { return e.pane == &pane; }),
                  entries.end());
    m_impl->layout();
}

bool DockLayout::dock(DockPane& pane, DockSide side)
{
    Impl::Entry* entry = m_impl->find(pane);
    if (!entry || pane.locked())
        return false;
    if (side != DockSide::Floating && !(entry->allowed & dockSideBit(side)))
        return false;
    if (entry->side != side && side != DockSide::Floating && entry->side != DockSide::Floating) {
        // A pane moved across keeps no size from the other direction.
        const bool wasAcross = entry->side == DockSide::Top || entry->side == DockSide::Bottom;
        const bool isAcross = side == DockSide::Top || side == DockSide::Bottom;
        if (wasAcross != isAcross) {
            entry->size = isAcross ? kDockDefaultHeight : kDockDefaultWidth;
        }
    }
    if (entry->side != DockSide::Floating)
        entry->dockedSide = entry->side;
    if (side != DockSide::Floating)
        entry->dockedSide = side;
    const bool moved = entry->side != side && side != DockSide::Floating;
    entry->side = side;
    if (moved)
        m_impl->moveToEnd(pane);
    m_impl->layout();
    return true;
}

DockSide DockLayout::side(const DockPane& pane) const
{
    const Impl::Entry* entry = m_impl->find(pane);
    return entry ? entry->side : DockSide::Floating;
}

int DockLayout::allowedSides(const DockPane& pane) const
{
    const Impl::Entry* entry = m_impl->find(pane);
    return entry ? entry->allowed : DockSides::kNone;
}

void DockLayout::setPaneSize(DockPane& pane, int size)
{
    if (Impl::Entry* entry = m_impl->find(pane)) {
        entry->size = std::max(0, size);
        m_impl->layout();
    }
}

int DockLayout::paneSize(const DockPane& pane) const
{
    const Impl::Entry* entry = m_impl->find(pane);
    return entry ? m_impl->extent(*entry) : 0;
}

void DockLayout::showPane(DockPane& pane, bool show, bool delay)
{
    Impl::Entry* entry = m_impl->find(pane);
    if (!entry)
        return;
    entry->shown = show;
    pane.setVisible(show);
    if (delay)
        recalcLayoutAtIdle();
    else
        m_impl->layout();
}

bool DockLayout::paneShown(const DockPane& pane) const
{
    const Impl::Entry* entry = m_impl->find(pane);
    return entry && entry->shown;
}

void DockLayout::setLocked(bool locked)
{
    for (const Impl::Entry& entry : m_impl->entries)
        entry.pane->setLocked(locked);
}

void DockLayout::recalcLayout()
{
    m_impl->layout();
}

void DockLayout::recalcLayoutAtIdle()
{
    if (m_impl->pending)
        return;
    m_impl->pending = true;
    std::weak_ptr<Impl> weak = m_impl;
    GuiThread::post([weak] {
        if (auto impl = weak.lock(); impl && impl->pending)
            impl->layout();
    });
}

bool DockLayout::layoutPending() const
{
    return m_impl->pending;
}

std::vector<DockPane*> DockLayout::panes() const
{
    std::vector<DockPane*> result;
    for (const Impl::Entry& entry : m_impl->entries)
        result.push_back(entry.pane);
    return result;
}

DockPane* DockLayout::pane(int controlId) const
{
    for (const Impl::Entry& entry : m_impl->entries)
        if (entry.pane->controlId() == controlId)
            return entry.pane;
    return nullptr;
}

void DockLayout::saveState(const ApplicationProfile& profile, const std::string& section) const
{
    std::string list;
    for (const Impl::Entry& entry : m_impl->entries) {
        const int id = entry.pane->controlId();
        list += (list.empty() ? "" : ",") + std::to_string(id);
        const DockPane& pane = *entry.pane;
        char text[128];
        std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d", static_cast<int>(entry.side), entry.shown ? 1 : 0,
                      m_impl->extent(entry), pane.left(), pane.top(), pane.width(), pane.height());
        profile.writeString(section, kPaneValuePrefix + std::to_string(id), text);
    }
    profile.writeString(section, kPaneListValue, list);
}

bool DockLayout::verifyState(const ApplicationProfile& profile, const std::string& section) const
{
    // A list that names a pane twice, or more panes than there are, is no
    // list this layout wrote: loading 210,000 entries of the seven panes
    // would read the store once for each.
    const std::optional<std::vector<int>> list = dockIdList(profile.getString(section, kPaneListValue));
    if (!list)
        return false;
    const std::vector<int>& ids = *list;
    if (ids.size() > m_impl->entries.size())
        return false;
    std::vector<int> named;
    for (const int id : ids) {
        if (!pane(id) || std::find(named.begin(), named.end(), id) != named.end())
            return false;
        named.push_back(id);
    }
    return true;
}

namespace {

// The longest side of any screen: no docked pane is wider or taller.
long long largestDesktopSide()
{
    long long largest = 0;
    for (const Screens::Screen& screen : Screens::list())
        largest = std::max<long long>(largest, std::max(screen.bounds.width(), screen.bounds.height()));
    return largest > 0 ? largest : INT_MAX;
}

} // namespace

void DockLayout::loadState(const ApplicationProfile& profile, const std::string& section)
{
    // A refused list leaves every pane as it is.
    const std::vector<int> stored = dockIdList(profile.getString(section, kPaneListValue)).value_or(std::vector<int>());
    for (const int id : stored) {
        DockPane* found = pane(id);
        if (!found)
            continue;
        const std::string text = profile.getString(section, kPaneValuePrefix + std::to_string(id));
        // A number past the range of int is cut to the desktop below.
        const std::optional<std::array<long long, kPaneFieldCount>> fields = paneFields(text);
        if (!fields)
            continue;
        auto [side, shown, size, left, top, width, height] = *fields;
        if (side < static_cast<int>(DockSide::Top) || side > static_cast<int>(DockSide::Floating))
            continue;
        Impl::Entry& entry = *m_impl->find(*found);
        const auto wanted = static_cast<DockSide>(side);
        // A side the pane may not take is not taken from a file either.
        if (wanted == DockSide::Floating || (entry.allowed & dockSideBit(wanted)))
            entry.side = wanted;
        if (wanted != DockSide::Floating && (entry.allowed & dockSideBit(wanted)))
            entry.dockedSide = wanted;
        entry.shown = shown != 0;
        // Sizes and places no larger than the desktop: a pane of 100000
        // pixels would have no buffer to paint into.
        entry.size = static_cast<int>(std::clamp<long long>(size, 0, largestDesktopSide()));
        if (entry.side == DockSide::Floating && width > 0 && height > 0) {
            const Screens::Point corner{static_cast<int>(std::clamp<long long>(left, INT_MIN, INT_MAX)),
                                        static_cast<int>(std::clamp<long long>(top, INT_MIN, INT_MAX))};
            const Rect area = Screens::workAreaNearest(Screens::list(), corner);
            // A size larger than the screen is none a person gave the pane
            // (a damaged or foreign profile): it keeps its own size rather
            // than open as an empty window the size of the screen.
            if (area.width() > 0 && area.height() > 0 && (width > area.width() || height > area.height())) {
                width = found->width();
                height = found->height();
            }
            // Never thinner than its caption with some room below it, nor
            // narrower than the caption's text: a pane stored 1 pixel high
            // showed no caption to take it by.
            width = std::max<long long>(width, std::max(found->captionWidth(), DockPane::kMinimumTrackedSize));
            height = std::max<long long>(height, found->captionHeight() + DockPane::kMinimumTrackedSize);
            setPaneFloatingUnlocked(*found, true);
            placeFloatingPane(*found, Screens::fitInto(area, left, top, width, height));
        }
    }
    // The stored order first (it is the order along each side), then the
    // panes the section does not name, as they were.
    auto& entries = m_impl->entries;
    const auto rank = [&](const Impl::Entry& entry) {
        const int id = static_cast<int>(static_cast<unsigned>(entry.pane->controlId()) & kDockIdMask);
        const auto at = std::find(stored.begin(), stored.end(), id);
        return at != stored.end() ? at - stored.begin() : static_cast<std::ptrdiff_t>(stored.size());
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Impl::Entry& a, const Impl::Entry& b) { return rank(a) < rank(b); });
    m_impl->layout();
}

} // namespace platform::ui
