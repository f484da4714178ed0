/*
 * Runs the font dialog for a row and stores the result in its value. The present font and colour
 * seed the dialog, and a choice goes back as colour first, then font, followed by a repaint and a
 * notice to the grid. A cancelled dialog changes nothing, yet the item's busy mark is still
 * cleared and the focus given back.
 */
#include "app/propgrid/editors/JOZPropInPlaceFontButton.h"

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZFontPropertyValue.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "platform/ui/dialogs/Dialogs.h"

using platform::ui::MessageWord;

void JOZPropInPlaceFontButton::onButtonClicked()
{
    JOZPropertiesCtrl* owner = grid();
    JOZPropertyItem* item = getItem();
    auto* value = item ? dynamic_cast<JOZFontPropertyValue*>(item->getValue()) : nullptr;
    if (!owner || !value)
        return;
    item->setBusy(true);
    std::optional<platform::ui::Font>* variable = value->variable();

    platform::ui::FontDialogRequest request;
    if (variable && *variable) {
        const platform::ui::Font& font = **variable;
        request.initial = platform::ui::FontDialogChoice{font.typeface(), font.height(), font.weight(),
                                                         font.italic(), font.underline(), {}};
    }
    request.initialColor = platform::ui::Color::fromBgr(value->getColor());
    // The colour is also set on its own above, because an initial choice exists just when a font
    // is stored.
    if (request.initial)
        request.initial->color = request.initialColor;

    if (const std::optional<platform::ui::FontDialogChoice> chosen = platform::ui::fontDialog(request)) {
        value->setColor(chosen->color.toBgr());
        // A value with no font variable still takes the colour.
        if (variable) {
            platform::ui::Font made = platform::ui::Font::fromHeight(chosen->face, chosen->height);
            made.setWeight(chosen->weight);
            made.setItalic(chosen->italic);
            made.setUnderline(chosen->underline);
            *variable = made;
        }
        owner->repaint();
        owner->send(GridMessages::get().propertyChanged, MessageWord::number(value->getID()),
                    MessageWord::number(0));
    }
    item->setBusy(false);
    focusGrid();
}
