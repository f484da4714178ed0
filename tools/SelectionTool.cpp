/*
 * Finds what lies under the cursor or inside a dragged rectangle by drawing in GL selection mode,
 * and passes the objects found to the client. leftDown looks for a tool handle first; if there is
 * none, leftUp selects by click or by region. In between, mouseMove stretches m_rect and arms one
 * drawing of the rubber band. leftUp depends on the press point, rectangle and m_clickSelects that
 * leftDown stored. Hit records go into the pick buffer shared through m_input, which the next pick
 * overwrites, so they have to be read before picking again.
 */
#include "tools/SelectionTool.h"

#include "base/core/persist/StoredNumbers.h"
#include "base/core/xml/Element.h"
#include "platform/os/MessageHook.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/ToolClient.h"
#include "tools/handles/ToolGraphicPickName.h"
#include "tools/ToolInputState.h"
#include "tools/ToolNumbers.h"
#include "tools/viewports/ViewportManager.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <exception>
#include <map>
#include <new>
#include <string>

namespace {

// A hit record of the GL select buffer: name count, minimum depth, maximum
// depth, then the names.
constexpr std::size_t kHitHeaderWords = 3;
constexpr std::size_t kMinDepthWord = 1;
// The object's name is the second on the stack, a handle part's the third.
constexpr std::uint32_t kObjectNameIndex = 1;
constexpr std::uint32_t kHandleNameIndex = 2;

// Calls the visitor with each complete record's name count, minimum depth
// and first name's position; a record running past the buffer ends it.
template <typename Visitor>
void forEachHitRecord(int count, const std::vector<std::uint32_t>& buffer, Visitor visit)
{
    // A word position, not a record number. A first record with two names takes 3 + 2 words, so
    // the second starts at word 5; if that one has three names, the next starts at 11. A count of
    // zero or less visits nothing.
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) {
        if (at + kHitHeaderWords > buffer.size())
            return;
        const std::uint32_t names = buffer[at];
        const std::size_t first = at + kHitHeaderWords;
        // Compared by subtraction so that a huge name count cannot wrap round, as first + names
        // might. The check above guarantees that first is no larger than the buffer size.
        if (names > buffer.size() - first)
            return;
        visit(names, buffer[at + kMinDepthWord], first);
        at = first + names;
    }
}

// The state the rubber band changes, put back also when drawing throws.
class RubberBandStateScope {
public:
    // The matrix mode is not among the saved attributes: the scope ends with GL_MODELVIEW current,
    // whatever was current before.
    RubberBandStateScope()
    {
        glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
    }
    ~RubberBandStateScope()
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
    }
    RubberBandStateScope(const RubberBandStateScope&) = delete;
    RubberBandStateScope& operator=(const RubberBandStateScope&) = delete;
};

// Lighting off and the model-view matrix kept for the cross locator.
class CrossLocatorStateScope {
public:
    CrossLocatorStateScope() : m_lit(glIsEnabled(GL_LIGHTING) == GL_TRUE)
    {
        if (m_lit)
            glDisable(GL_LIGHTING);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
    }
    ~CrossLocatorStateScope()
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        if (m_lit)
            glEnable(GL_LIGHTING);
    }
    CrossLocatorStateScope(const CrossLocatorStateScope&) = delete;
    CrossLocatorStateScope& operator=(const CrossLocatorStateScope&) = delete;

private:
    bool m_lit;
};

} // namespace

SelectionTool::SelectionTool(ViewportManager* viewports, Renderer* renderer, std::vector<PickHit>* pickResult,
                             ToolInputState* input)
    : Tool(viewports, input)
    , m_renderer(renderer)
    , m_pickResult(pickResult)
{
    // Writes through m_input, so the constructor needs a valid input state.
    reset();
}

void SelectionTool::reset()
{
    Tool::reset();
    m_input->m_pickBuffer.assign(ToolInputState::kDefaultPickBufferEntries, 0);
    m_rectDrawCount = 0;
    m_clickCycle = 0;
    m_clickSelects = true;
    m_crossLocatorScale = kCrossLocatorScale;
}

int SelectionTool::getType()
{
    return ToolNumbers::kSelection;
}

void SelectionTool::loadSettings(const AdvXMLParser::Element& element, StoredNumbers& numbers)
{
    constexpr const char* kSensitivity = "pickingSensitivity";
    constexpr const char* kBufferSize = "initialSelectBufSize";
    m_input->m_pickingSensitivity =
        numbers.whole(element, kSensitivity,
                      {0, ToolInputState::kMostPickingSensitivity, "a wider pick square is no click"},
                      ToolInputState::kDefaultPickingSensitivity, 0);
    // A buffer without entries could never grow on overflow; a missing size
    // takes the default.
    constexpr auto kDefaultEntries = static_cast<int>(ToolInputState::kDefaultPickBufferEntries);
    const int entries =
        numbers.whole(element, kBufferSize,
                      {1, ToolInputState::kMostPickBufferEntries, "a pick that needs more entries grows the buffer"},
                      kDefaultEntries);
    try {
        m_input->m_pickBuffer.assign(static_cast<std::size_t>(entries), 0);
    } catch (const std::exception&) {
        // No memory for it: that value alone is lost.
        numbers.refuse(element, kBufferSize, std::to_string(entries), "more than the memory left can hold");
        m_input->m_pickBuffer.assign(ToolInputState::kDefaultPickBufferEntries, 0);
    }
}

AdvXMLParser::Element& SelectionTool::saveSettings(AdvXMLParser::Element& element)
{
    element.addAttribute("pickingSensitivity").setIntValue(m_input->m_pickingSensitivity);
    // Saves the present size, not the loaded one: a buffer that picks have doubled twice is stored
    // at four times its earlier size and starts there next time.
    element.addAttribute("initialSelectBufSize").setUnsignedValue(static_cast<unsigned>(m_input->m_pickBuffer.size()));
    return element;
}

// Mouse points count down from the top and GL pixels up from the bottom, hence the flip. With
// height 600, point (100, 50) and side 5, the square runs from 98 to 103 across and from 548 to
// 553 upwards.
ViewportRect SelectionTool::pickSquare(MousePoint point, int side) const
{
    const int x0 = point.x - side / 2;
    const int y0 = (m_viewports->getHeight() - point.y) - side / 2;
    return ViewportRect{x0, y0, x0 + side, y0 + side};
}

bool SelectionTool::exceedsSensitivity(const ViewportRect& rect) const
{
    const int sensitivity = m_input->m_pickingSensitivity;
    return rect.width() > sensitivity || rect.height() > sensitivity;
}

int SelectionTool::pickInRect(const ViewportRect& rect)
{
    std::vector<std::uint32_t>& buffer = m_input->m_pickBuffer;
    const Renderer::PickRect area{rect.x0, rect.y0, rect.x1, rect.y1};
    int hits = m_renderer->pick(buffer, area);
    // A negative count means the records did not fit. The buffer is doubled and the whole pick
    // repeated, since a partial list could lack the nearest object; the size limit below ends the
    // loop.
    while (hits < 0) {
        // An empty buffer (set from outside) could not grow by doubling.
        const std::size_t wanted = buffer.empty() ? ToolInputState::kDefaultPickBufferEntries : buffer.size() * 2;
        if (wanted > ToolInputState::kLargestPickBufferEntries) {
            reportUnlistablePick(buffer.size(), "more hits than the largest pick buffer holds");
            return kPickFailed;
        }
        try {
            buffer.assign(wanted, 0);
        } catch (const std::bad_alloc&) {
            reportUnlistablePick(wanted, "more than the memory left can hold");
            return kPickFailed;
        }
        hits = m_renderer->pick(buffer, area);
    }
    return hits;
}

void SelectionTool::reportUnlistablePick(std::size_t entries, const std::string& reason)
{
    // One box for a press, however many picks its release tries.
    if (m_pickFailureShown)
        return;
    // Set before the box opens, so a pick made while it is showing would not open another.
    // leftDown clears it for the next press.
    m_pickFailureShown = true;
    platform::os::showMessage(kPickFailedCaption,
                              std::string(kPickFailedText) + std::to_string(entries) + " entries: " + reason + ".",
                              platform::os::MessageIcon::Warning);
}

int SelectionTool::findNearestHandle(int count, const std::vector<std::uint32_t>& buffer)
{
    int handle = kNoHandle;
    bool found = false;
    std::uint32_t nearest = 0;
    forEachHitRecord(count, buffer, [&](std::uint32_t names, std::uint32_t minDepth, std::size_t first) {
        // The length is tested first: in a record with two names, the handle's index would already
        // read the next record's header.
        if (names <= kHandleNameIndex || buffer[first + kObjectNameIndex] != ToolGraphicPickName::kMarker)
            return;
        // The found flag lets the first handle win even at the greatest possible depth. On equal
        // depths the earlier record stays: for 900, 400, 400 the second one is chosen.
        if (!found || minDepth < nearest) {
            found = true;
            nearest = minDepth;
            handle = static_cast<int>(buffer[first + kHandleNameIndex]);
        }
    });
    return handle;
}

int SelectionTool::leftDown(MousePoint point, int)
{
    // Kept so that leftUp can tell a repeated click on the same pixel from a click elsewhere.
    m_previousPress = m_press;
    m_press = point;
    m_pickFailureShown = false;
    const int side = m_input->m_pickingSensitivity;
    const int x = point.x;
    const int y = m_viewports->getHeight() - point.y;
    // Halved on both sides, so with side 5 it reaches from x - 2 to x + 2. A press without any
    // movement therefore stays within the sensitivity and counts as a click in leftUp.
    m_rect = ViewportRect{x - side / 2, y - side / 2, x + side / 2, y + side / 2};
    const int count = pickInRect(m_rect);
    const int handle = findNearestHandle(count, m_input->m_pickBuffer);
    // A press that engaged a handle belongs to that handle, so its release must not change the
    // selection.
    m_clickSelects = handle == kNoHandle;
    return handle;
}

int SelectionTool::mouseMove(MousePoint, MousePoint current, int flags)
{
    if ((flags & platform::ui::MouseKeyFlags::kLeft) == 0 || isAltDown())
        return 0;
    const int height = m_viewports->getHeight();
    // Goes from the press point to the cursor, flipped to GL's upward rows. Dragging left or up
    // would swap the corners, so they are put in order.
    m_rect = ViewportRect{m_press.x, height - m_press.y, current.x, height - current.y}.normalised();
    m_rectDrawCount = 1;
    return 1;
}

int SelectionTool::leftUp(MousePoint point, int flags)
{
    if (!m_clickSelects || isAltDown())
        return 0;
    const bool dragged = exceedsSensitivity(m_rect);
    // Clicking again on exactly the same pixel steps on to the next object beneath it; a drag or
    // another pixel starts again from the nearest.
    if (m_press == m_previousPress && !dragged)
        ++m_clickCycle;
    else
        m_clickCycle = 0;
    if (dragged) {
        // A click tries the kSinglePixel square first, so that an object right under the cursor
        // wins over its neighbours. That try does not report an empty pick; the wider square does,
        // which lets a click on nothing reach the client.
        selectRegion(m_rect, flags, true);
    } else if (!selectRegion(pickSquare(point, kSinglePixel), flags, false)) {
        selectRegion(pickSquare(point, m_input->m_pickingSensitivity), flags, true);
    }
    // Collapsed after the selection is made, because selectRegion still reads m_rect to tell a
    // region from a click.
    m_rect.x1 = m_rect.x0;
    m_rect.y1 = m_rect.y0;
    return 1;
}

// Answers whether the search is over. A failed pick also answers true, so leftUp does not go on to
// the wider square.
bool SelectionTool::selectRegion(const ViewportRect& rect, int flags, bool reportEmpty)
{
    const int count = pickInRect(rect);
    m_pickResult->clear();
    // A pick that could not list its hits leaves the selection as it was.
    if (count == kPickFailed)
        return true;
    if (count > 0 || reportEmpty) {
        orderHits(count);
        if (m_client) {
            // The left-button bit marks a region: the client keeps every
            // object, not one.
            const int regionFlags = exceedsSensitivity(m_rect) ? flags | platform::ui::MouseKeyFlags::kLeft : flags;
            m_client->changeSelection(*m_pickResult, regionFlags);
        }
    }
    return !m_pickResult->empty();
}

void SelectionTool::orderHits(int count)
{
    const std::vector<std::uint32_t>& buffer = m_input->m_pickBuffer;
    // Equal depths keep the buffer's order.
    std::multimap<std::uint32_t, std::uint32_t> byDepth;
    forEachHitRecord(count, buffer, [&](std::uint32_t names, std::uint32_t minDepth, std::size_t first) {
        // Handle parts carry the marker in the object's place and are left out, so a tool's own
        // graphic never enters the selection.
        if (names <= kObjectNameIndex || buffer[first + kObjectNameIndex] == ToolGraphicPickName::kMarker)
            return;
        byDepth.emplace(minDepth, buffer[first + kObjectNameIndex]);
    });
    // The map yields the smallest depth first, so the result runs from near to far. Two records
    // with the same name give two entries, and both count as steps in the click cycle.
    for (const auto& [depth, name] : byDepth)
        m_pickResult->push_back(PickHit{m_renderer->findPickedOwner(name)});
    // Brings the object whose turn it is to the front. With A, B and C from near to far, repeated
    // clicks put A, B, then C first; the fourth finds 3 >= 3 and starts again at A. An empty
    // result also ends here, so the rotation below cannot run past the end.
    if (m_clickCycle >= static_cast<int>(m_pickResult->size()))
        m_clickCycle = 0;
    else
        std::rotate(m_pickResult->begin(), m_pickResult->begin() + m_clickCycle, m_pickResult->end());
}

int SelectionTool::rightUp(MousePoint, int flags)
{
    // Ends the editing if neither the left nor the middle button is held, so a right click in the
    // middle of another drag leaves it alone.
    if (m_client && (flags & (platform::ui::MouseKeyFlags::kLeft | platform::ui::MouseKeyFlags::kMiddle)) == 0)
        m_client->endTargetObjectEditing();
    return 1;
}

void SelectionTool::draw(int renderMode, ViewportRecord*)
{
    // Skipped in selection mode, so the cross locator adds no hit records and cannot be picked.
    if (renderMode == GL_SELECT || isNothingManipulable())
        return;
    CrossLocatorStateScope scope;
    glMultMatrixf(m_handleFrame.data());
    m_renderer->drawUtilityGraphic(Renderer::UtilityGraphic::CrossLocator, m_crossLocatorScale,
                                   m_crossLocatorFlags);
}

void SelectionTool::drawRubberBand(ViewportRecord* viewport)
{
    if (m_rectDrawCount <= 0 || !viewport)
        return;
    // Each move in mouseMove pays for one drawing, so the band disappears on the next redraw
    // unless the cursor has moved again.
    --m_rectDrawCount;
    RubberBandStateScope scope;
    glDisable(GL_LIGHTING);
    glLineStipple(kRubberBandStippleFactor, kRubberBandStipplePattern);
    glEnable(GL_LINE_STIPPLE);
    const ViewportRect& view = viewport->getRect();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit equals one pixel of the viewport's rectangle, counted upwards, so the corners of
    // m_rect can be used as they are.
    gluOrtho2D(view.x0, view.x1, view.y0, view.y1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Draws just the quad's outline; filled, it would cover the scene being selected from. The
    // scope restores the polygon mode with the other attributes.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const QX::Color& colour = m_input->m_selectRectColor;
    glColor4f(colour.red, colour.green, colour.blue, colour.alpha);
    glBegin(GL_QUADS);
    glVertex2i(m_rect.x0, m_rect.y0);
    glVertex2i(m_rect.x1, m_rect.y0);
    glVertex2i(m_rect.x1, m_rect.y1);
    glVertex2i(m_rect.x0, m_rect.y1);
    glEnd();
}
