#pragma once

#include "scene/nodes/renderer/Renderer.h"
#include "tools/selection/SelectionBuffer.h"
#include "tools/Tool.h"
#include "tools/viewports/ViewportRect.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Tool 1, the tool that picks: a press finds the tool handle under the
// cursor, a drag draws the rubber band, and a release turns the click or
// the band into the list of picked objects that it gives to the client's
// changeSelection. It is also the fallback for every mouse event the current
// tool does not handle. Its picking settings (the pick square's side, the
// band's colour and the pick buffer) are the input's shared ones.
class SelectionTool : public Tool {
public:
    // The nearest handle when no handle was hit.
    static constexpr int kNoHandle = -1;
    static constexpr float kCrossLocatorScale = 1.0f;
    static constexpr unsigned kDefaultCrossLocatorFlags =
        Renderer::kUtilityGraphicColoured | Renderer::kUtilityGraphicLabelled;
    static constexpr int kRubberBandStippleFactor = 2;
    static constexpr std::uint16_t kRubberBandStipplePattern = 0xAAAA;
    // The side of the first pick square a click tries.
    static constexpr int kSinglePixel = 1;
    // The box of a pick whose hits no buffer up to the largest can list:
    // kPickFailedText, the entries, ": " and the reason.
    static constexpr const char* kPickFailedCaption = "Selection";
    static constexpr const char* kPickFailedText = "Nothing was selected: the pick could not list its hits in ";
    // What pickInRect answers for such a pick.
    static constexpr int kPickFailed = -1;

    // The picks go through the renderer; the ordered hits of a release are
    // kept in the caller's vector.
    SelectionTool(ViewportManager* viewports, Renderer* renderer, std::vector<PickHit>* pickResult,
                  ToolInputState* input);

    // The base's reset, the pick buffer back to its default size, the band
    // hidden, the click cycle restarted and the next release selecting.
    void reset();

    void loadSettings(const AdvXMLParser::Element& element, StoredNumbers& numbers) override;
    AdvXMLParser::Element& saveSettings(AdvXMLParser::Element& element) override;
    int mouseMove(MousePoint previous, MousePoint current, int flags) override;
    // Answers the name of the nearest handle part under the pick square, or
    // kNoHandle; only then does the following release select.
    int leftDown(MousePoint point, int flags) override;
    int leftUp(MousePoint point, int flags) override;
    int rightUp(MousePoint point, int flags) override;
    int getType() override;
    void draw(int renderMode, ViewportRecord* viewport) override;
    bool isHandleEngaged() override { return false; }

    // The rubber band, over the viewport's rectangle, in the frame after a
    // drag moved.
    void drawRubberBand(ViewportRecord* viewport);

    // The cross locator's display flags (Renderer::kUtilityGraphic...).
    unsigned getCrossLocatorFlags() const { return m_crossLocatorFlags; }
    void setCrossLocatorFlags(unsigned flags) { m_crossLocatorFlags = flags; }
    float getCrossLocatorScale() const { return m_crossLocatorScale; }

    // Whether the next release selects; the input sets it when the current
    // tool lets its click through.
    bool getClickSelects() const { return m_clickSelects; }
    void setClickSelects(bool selects) { m_clickSelects = selects; }
    // The band or pick rectangle, window pixels with y up.
    const ViewportRect& getRect() const { return m_rect; }

    // Picks in the rectangle into the shared pick buffer, doubling the
    // buffer and picking again while it overflows, up to
    // ToolInputState::kLargestPickBufferEntries. Answers the hit count; a
    // pick that overflows the largest buffer, or one the memory cannot
    // hold, answers kPickFailed and says so in a box.
    int pickInRect(const ViewportRect& rect);
    void reportUnlistablePick(std::size_t entries, const std::string& reason);
    // The third name of the nearest hit record (smallest minimum depth)
    // whose second name is the tool graphics' marker; kNoHandle when there
    // is none.
    static int findNearestHandle(int count, const std::vector<std::uint32_t>& buffer);
    // Picks in the rectangle and, when something was hit or reportEmpty is
    // set, hands the hits in depth order (turned by the click cycle) to the
    // client's changeSelection, with the left-button bit added to the flags
    // for a dragged band. Answers whether any object was hit; a failed pick
    // changes nothing and answers true, so no wider pick follows.
    bool selectRegion(const ViewportRect& rect, int flags, bool reportEmpty);

private:
    // The square of that side around a mouse point (y down), y up.
    ViewportRect pickSquare(MousePoint point, int side) const;
    bool exceedsSensitivity(const ViewportRect& rect) const;
    // The object hits of the last pick, nearest first, rotated by the click
    // cycle, into the pick result.
    void orderHits(int count);

    unsigned m_crossLocatorFlags = kDefaultCrossLocatorFlags;
    float m_crossLocatorScale = kCrossLocatorScale;
    Renderer* m_renderer;
    std::vector<PickHit>* m_pickResult;
    ViewportRect m_rect;
    int m_rectDrawCount = 0;
    MousePoint m_press;
    MousePoint m_previousPress;
    int m_clickCycle = 0;
    bool m_clickSelects = true;
    // The box of a failed pick was shown since the last press.
    bool m_pickFailureShown = false;
};
