#include "app/propgrid/editors/InPlaceGeometry.h"

#include "platform/ui/Font.h"

using platform::ui::Rect;

Rect InPlaceGeometry::place(Kind kind, const Rect& cell, int lineHeight)
{
    const int l = cell.left;
    const int t = cell.top;
    const int r = cell.right;
    const int b = cell.bottom;
    int x = l;
    int y = t;
    int width = r - l;
    int height = b - 1 - t;
    switch (kind) {
    case Kind::Edit:
        x = l + 2;
        y = (t + 1) + ((b - 1) - (t + 1) - lineHeight) / 2;
        width = r - l - 2;
        height = (b - 1) - y;
        break;
    case Kind::CheckBox:
    case Kind::Button:
    case Kind::FontButton:
        break;
    case Kind::SpinEdit:
    case Kind::List:
        x = l + 1;
        width = r - l - 1;
        break;
    case Kind::HotKey:
        x = l + 1;
        y = t + ((b - 1) - t - lineHeight) / 2;
        width = r - l - 1;
        height = (b - 1) - y;
        break;
    case Kind::DateTime:
        y = t + ((b - 1) - t - lineHeight) / 2 - 1;
        height = (b - 1) - y;
        break;
    }
    return {x, y, x + width, y + height};
}

int InPlaceGeometry::lineHeight(const platform::ui::Font& font)
{
    return font.textExtent(kMeasureText).height;
}
