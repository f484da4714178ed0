#pragma once

#include "app/dialogs/display/DisplayOptionField.h"
#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/sheets/PropertyPage.h"

#include <vector>

class DisplayGraphicsRefresh;
class Renderer;

// The "Graphics" page of the display options: how finely the primitives are
// tessellated and how large joints and force arrows are drawn. Its values
// reach the renderer only through applySettings (on "Update Graphics" and
// when the sheet closes), and only once the page has been shown, so a page
// nobody looked at never writes its empty fields.
class PrimitivesPropertyPage : public platform::ui::PropertyPage {
public:
    static constexpr int kTemplateId = 521;
    static constexpr const char* kCaption = "Graphics";
    static constexpr int kSphereSlicesEditId = 1077;
    static constexpr int kSphereStacksEditId = 1078;
    static constexpr int kCylinderSlicesEditId = 1165;
    static constexpr int kCylinderStacksEditId = 1071;
    static constexpr int kCylinderEndCapsBoxId = 1168;
    static constexpr int kJointSizeEditId = 1166;
    static constexpr int kForceArrowSizeEditId = 1079;
    static constexpr int kJointLimitSlicesEditId = 1075;
    static constexpr int kForceArrowSlicesEditId = 1074;
    static constexpr int kUpdateGraphicsButtonId = 1167;

    // The refresh is not owned and must outlive the page.
    explicit PrimitivesPropertyPage(DisplayGraphicsRefresh& refresh);

    static platform::ui::DialogTemplate makeTemplate();

    // Not owned; null writes nothing.
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* getRenderer() const { return m_renderer; }

    // The nine controls from the renderer; from now on the page applies.
    bool onSetActive() override;
    bool isActivated() const { return m_activated; }
    // The eight number boxes (numbers the shapes can use); none until the
    // page was shown with a renderer.
    std::vector<DisplayOptionField> numberFields() const;
    // The nine values to the renderer, once the page has been shown. A box
    // whose text is refused is named to the person, shows the value in use
    // again, and nothing is written: false.
    bool applySettings();
    // "Update Graphics": applies and, when nothing was refused, has the
    // scene's graphics rebuilt.
    void onUpdateGraphics();

private:
    DisplayGraphicsRefresh& m_refresh;
    Renderer* m_renderer = nullptr;
    bool m_activated = false;
};
