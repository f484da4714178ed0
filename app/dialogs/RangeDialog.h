#pragma once

#include "app/controls/SpinButtonModel.h"
#include "platform/ui/Image.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <optional>

// "Range": asks for a start and an end frame. Its two spin buttons report
// to it, and each step keeps the start below the end and, with the limits
// switched on, both within their limits. OK returns the range in order: a
// start typed above the end comes back as the end, so that no caller gets a
// reversed range. A box that holds no whole number, or one outside its
// limits (when they are on) or beyond an int, is refused naming the box and
// the text, shows the frame it was opened with again, and the dialog stays
// open.
class RangeDialog : public SpinButtonModel {
public:
    static constexpr int kTemplateId = 525;
    static constexpr int kStartEditId = 1177;
    static constexpr int kEndEditId = 1178;
    static constexpr int kStartSpinId = 1179;
    static constexpr int kEndSpinId = 1180;
    // The boxes' labels, as shown and as refusals name them.
    static constexpr const char* kStartLabel = "Start";
    static constexpr const char* kEndLabel = "End";

    RangeDialog(int start, int end);

    void setStartLimits(int lower, int upper);
    void setEndLimits(int lower, int upper);
    // Off until the caller has set the limits.
    void setUseLimits(bool useLimits);

    // Runs modally; after OK the results hold the edits' numbers, the
    // smaller as the start.
    int DoModal();
    int getResultStart() const { return m_resultStart; }
    int getResultEnd() const { return m_resultEnd; }

    void spinUp(int controlId) override;
    void spinDown(int controlId) override;

    platform::ui::TemplateDialog& dialog() { return m_dialog; }
    // The window as it would be shown after its initialisation.
    platform::ui::Image render();

private:
    void OnInitDialog();
    void OnOK();
    // The frame the box holds, or none after telling the person why not.
    std::optional<int> typedFrame(int editId, const char* label, int lower, int upper, int kept);
    void stepBy(int controlId, int delta);

    platform::ui::TemplateDialog m_dialog;
    int m_initialStart;
    int m_initialEnd;
    int m_startLower = 0;
    int m_startUpper = 0;
    int m_endLower = 0;
    int m_endUpper = 0;
    bool m_useLimits = false;
    int m_resultStart = 0;
    int m_resultEnd = 0;
};
