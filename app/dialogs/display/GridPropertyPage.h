#pragma once

#include "app/controls/SpinButtonModel.h"
#include "app/dialogs/display/DisplayOptionField.h"
#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/sheets/PropertyPage.h"
#include "platform/ui/buttons/RadioGroup.h"

#include <vector>

class Renderer;

// The "View" page of the display options: the viewport grid's spacings and
// divisions, written to the renderer as they are typed or stepped when the
// text is one number the grid takes (numberFields), and the renderer's
// threading model, read when the page is first shown and applied only when
// the sheet closes. A text the grid does not take writes nothing; the
// sheet refuses it when it closes.
class GridPropertyPage : public platform::ui::PropertyPage, public SpinButtonModel {
public:
    static constexpr int kTemplateId = 520;
    static constexpr const char* kCaption = "View";
    static constexpr int kDepthSpacingEditId = 1157;
    static constexpr int kWidthSpacingEditId = 1074;
    static constexpr int kMajorDivisionsEditId = 1075;
    static constexpr int kMinorDivisionsEditId = 1158;
    static constexpr int kDepthSpacingSpinId = 1079;
    static constexpr int kWidthSpacingSpinId = 1080;
    static constexpr int kMajorDivisionsSpinId = 1084;
    static constexpr int kMinorDivisionsSpinId = 1085;
    static constexpr int kSingleThreadedRadioId = 1069;
    static constexpr int kMultiThreadedRadioId = 1067;
    // The radio group's indices.
    static constexpr int kSingleThreaded = 0;
    static constexpr int kMultiThreaded = 1;
    // A step down never leaves a field below this.
    static constexpr int kSmallestSteppedValue = 1;

    GridPropertyPage();

    static platform::ui::DialogTemplate makeTemplate();

    // Not owned; null leaves the fields as they are.
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* getRenderer() const { return m_renderer; }

    // The four fields from the renderer.
    bool onSetActive() override;
    // The four number boxes, each with what it takes beside the renderer's
    // other values (a count of divisions up to Renderer::largestGridDivisions
    // of the other count); none until the page was shown with a renderer.
    std::vector<DisplayOptionField> numberFields() const;
    // The page's window is made: the threading model from the renderer.
    void OnInitDialog();
    // While the page's window exists: the threading model to the renderer.
    void OnOK();
    int getThreadingModel() const { return m_threadingModel; }
    platform::ui::RadioGroup& threadingButtons() { return m_threadingButtons; }

    // Whole-number steps of the field beside the spin control; the counts
    // up only to their bound, and down only while the result stays at 1 or
    // more.
    void spinUp(int controlId) override;
    void spinDown(int controlId) override;

private:
    // The box's label, range and kept value; the renderer must be there.
    DisplayOptionField fieldOf(int editId) const;
    // The most divisions the field's count may take beside the renderer's
    // other count (Renderer::largestGridDivisions).
    int largestDivisions(int editId) const;
    void writeField(int editId);
    void stepField(int spinId, int delta);

    Renderer* m_renderer = nullptr;
    bool m_shown = false;
    int m_threadingModel = kSingleThreaded;
    platform::ui::RadioGroup m_threadingButtons;
};
