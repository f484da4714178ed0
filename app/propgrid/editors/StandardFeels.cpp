/*
 * Fills a grid with the sixteen standard editor feels, one for each keyword. Several keywords
 * share a class and differ in the constructor flags: three list feels, two text feels and six
 * button feels. The grid receives ownership of each feel, and each feel is built with a pointer
 * back to the same grid.
 */
#include "app/propgrid/editors/StandardFeels.h"

#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/editors/JOZPropertyButtonFeel.h"
#include "app/propgrid/editors/JOZPropertyCheckboxFeel.h"
#include "app/propgrid/editors/JOZPropertyDateTimeFeel.h"
#include "app/propgrid/editors/JOZPropertyEditFeel.h"
#include "app/propgrid/editors/JOZPropertyFontFeel.h"
#include "app/propgrid/editors/JOZPropertyHotKeyFeel.h"
#include "app/propgrid/editors/JOZPropertyListFeel.h"
#include "app/propgrid/editors/JOZPropertySpinEditFeel.h"

#include <memory>

void StandardFeels::registerAll(JOZPropertiesCtrl& grid)
{
    // The order of the calls below matters, as it sets the control identifiers: list becomes 1,
    // editspin 5 and readonlystring 16. A call added or moved in the middle would shift the
    // identifiers after it.
    JOZPropertiesCtrl* g = &grid;
    // Button feels take editable, popup, multi-line, read-only.
    grid.registerFeel(kList, std::make_unique<JOZPropertyListFeel>(g, false, false));
    grid.registerFeel(kEditList, std::make_unique<JOZPropertyListFeel>(g, true, false));
    grid.registerFeel(kCustomList, std::make_unique<JOZPropertyListFeel>(g, false, true));
    grid.registerFeel(kEdit, std::make_unique<JOZPropertyEditFeel>(g, false));
    grid.registerFeel(kEditSpin, std::make_unique<JOZPropertySpinEditFeel>(g));
    grid.registerFeel(kEditPassword, std::make_unique<JOZPropertyEditFeel>(g, true));
    grid.registerFeel(kButton, std::make_unique<JOZPropertyButtonFeel>(g, false, false, false, false));
    grid.registerFeel(kEditButton, std::make_unique<JOZPropertyButtonFeel>(g, true, false, false, false));
    grid.registerFeel(kPopup, std::make_unique<JOZPropertyButtonFeel>(g, false, true, false, false));
    grid.registerFeel(kEditPopup, std::make_unique<JOZPropertyButtonFeel>(g, true, true, false, false));
    grid.registerFeel(kEditMultiLine, std::make_unique<JOZPropertyButtonFeel>(g, true, true, true, false));
    grid.registerFeel(kFontButton, std::make_unique<JOZPropertyFontFeel>(g));
    grid.registerFeel(kDateTime, std::make_unique<JOZPropertyDateTimeFeel>(g));
    grid.registerFeel(kHotKey, std::make_unique<JOZPropertyHotKeyFeel>(g));
    grid.registerFeel(kCheckBox, std::make_unique<JOZPropertyCheckboxFeel>(g));
    // Read-only text reuses the button feel with just its last flag set.
    grid.registerFeel(kReadOnlyString, std::make_unique<JOZPropertyButtonFeel>(g, false, false, false, true));
}
