#include "platform/ui/docking/DockLayout.h"

#include "platform/ui/DockPane.h"
#include "platform/ui/Form.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/detail/DockPaneFloating.h"
#include "platform/ui/framework/ApplicationProfile.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace platform::ui {

namespace {

// What a docked pane takes when neither the caller nor the pane says.
constexpr int kDockDefaultHeight = 120;
constexpr int kDockDefaultWidth = 240;
// Stored identifiers are 16-bit, as the window system's control ids.
constexpr unsigned kDockIdMask = 0xFFFF;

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

std::vector<int> dockIdList(const std::string& text)
{
    std::vector<int> ids;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(part.c_str(), &end, 10);
        if (end == part.c_str())
            continue;
        const int id = static_cast<int>(value & kDockIdMask);
        if (id != 0)
            ids.push_back(id);
    }
    return ids;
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
    };

    Form* frame = nullptr;
    Widget* central = nullptr;
    Widget* bottomBar = nullptr;
    int bottomBarHeight = 0;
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
            const int height = std::min(bottomBarHeight, area.height());
            bottomBar->setBounds(area.left, area.bottom - height, area.width(), height);
            area.bottom -= height;
        }
        for (Entry& entry : entries) {
            // The layout's own state holds even for a locked pane.
            setPaneFloatingUnlocked(*entry.pane, entry.side == DockSide::Floating);
            entry.pane->setVisible(entry.shown);
            if (!entry.shown || entry.side == DockSide::Floating)
                continue;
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
    m_impl->bottomBar = bar;
    m_impl->bottomBarHeight = std::max(0, height);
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
    if (entry.side != DockSide::Floating)
        entry.size = m_impl->extent(entry);
    else
        for (const DockSide side : {DockSide::Top, DockSide::Bottom, DockSide::Left, DockSide::Right})
            if (entry.allowed & dockSideBit(side)) {
                entry.dockedSide = side;
                break;
            }
    m_impl->entries.push_back(entry);
    // A pane fitted to its content asks for a new height; docked across the
    // window it gets it when the loop is next idle.
    std::weak_ptr<Impl> weak = m_impl;
    DockLayout* self = this;
    pane.onPaneHeightChange([weak, self, paneAddress = &pane](int height) {
        auto impl = weak.lock();
        if (!impl)
            return;
        Impl::Entry* found = impl->find(*paneAddress);
        if (!found || (found->side != DockSide::Top && found->side != DockSide::Bottom))
            return;
        found->size = height;
        self->recalcLayoutAtIdle();
    });
    // What the user does to the pane: the layout keeps its state and places
    // it (a locked pane still toggles; it refuses drags itself).
    pane.onDockRequest([weak, paneAddress = &pane](const DockPane::DockRequest& request) {
        auto impl = weak.lock();
        if (!impl)
            return;
        Impl::Entry* found = impl->find(*paneAddress);
        if (!found)
            return;
        if (request.floating) {
            if (found->side != DockSide::Floating)
                found->dockedSide = found->side;
            found->side = DockSide::Floating;
        } else if (found->dockedSide != DockSide::Floating) {
            found->side = found->dockedSide;
        }
        impl->layout();
        if (request.floating && request.dropped)
            paneAddress->setBounds(request.screenX, request.screenY, paneAddress->width(), paneAddress->height());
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
        pane.onDockRequest({});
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
    entry->side = side;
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
    for (const int id : dockIdList(profile.getString(section, kPaneListValue)))
        if (!pane(id))
            return false;
    return true;
}

void DockLayout::loadState(const ApplicationProfile& profile, const std::string& section)
{
    for (const int id : dockIdList(profile.getString(section, kPaneListValue))) {
        DockPane* found = pane(id);
        if (!found)
            continue;
        const std::string text = profile.getString(section, kPaneValuePrefix + std::to_string(id));
        int side = 0, shown = 0, size = 0, left = 0, top = 0, width = 0, height = 0;
        if (std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d,%d", &side, &shown, &size, &left, &top, &width, &height) != 7)
            continue;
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
        entry.size = std::max(0, size);
        if (entry.side == DockSide::Floating && width > 0 && height > 0) {
            setPaneFloatingUnlocked(*found, true);
            found->setBounds(left, top, width, height);
        }
    }
    m_impl->layout();
}

} // namespace platform::ui
