#pragma once

#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/sheets/PropertyPage.h"

namespace MultiTrackView {

class View;

// The "Indicator" page: the hover line's switch, width and style and the
// event tracks' channel display style, written into the view's preferences
// at once. A new channel style redraws the view; the line shows its
// settings at the next paint.
class EventViewIndicator : public platform::ui::PropertyPage {
public:
    static constexpr int kTemplateId = 528;
    static constexpr int kLineEnabledBoxId = 1185;
    static constexpr int kLineWidthEditId = 1077;
    // The width box's label, as shown and as a refusal names it.
    static constexpr const char* kLineWidthLabel = "Width";
    static constexpr int kLineStyleListId = 1186;
    static constexpr int kChannelStyleListId = 1194;

    explicit EventViewIndicator(View& view);

    static platform::ui::DialogTemplate makeTemplate();

    bool onSetActive() override;

private:
    View& m_view;
};

} // namespace MultiTrackView
