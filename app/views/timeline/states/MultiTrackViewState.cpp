#include "app/views/timeline/states/MultiTrackViewState.h"

#include "app/controls/GuiControllerMFC.h"
#include "app/views/timeline/DrawingHelpers.h"
#include "base/core/persist/Color.h"

namespace MultiTrackView::MultiTrackViewStates {

ClientPoint MultiTrackViewState::pressPoint() const
{
    return {controller().getPressX(), controller().getPressY()};
}

ClientPoint MultiTrackViewState::lastMovePoint() const
{
    return {controller().getMoveX(), controller().getMoveY()};
}

void MultiTrackViewState::switchTo(int state) const
{
    controller().setState(state);
}

void MultiTrackViewState::drawRubberBand(const PaintMessage& message) const
{
    if (message.canvas == nullptr)
        return;
    static const QX::Color kRubberBandColour(1.0f, 1.0f, 1.0f, 1.0f);
    // Taken as the corners come, unsorted: a band dragged up or left draws
    // as the drawing helper draws such a rectangle.
    const ClientPoint from = pressPoint();
    const ClientPoint to = lastMovePoint();
    drawBox(*message.canvas, ClientRect{from.x, from.y, to.x, to.y}, kRubberBandColour, 1, Dotted);
}

} // namespace MultiTrackView::MultiTrackViewStates
