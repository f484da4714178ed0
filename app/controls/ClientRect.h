#pragma once

#include "app/controls/ClientPoint.h"

#include <algorithm>

// A rectangle in a window's client pixels. The right and bottom edges lie
// outside it, as the window system counts them.
struct ClientRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(const ClientPoint& point) const
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
    // True when the two share at least one pixel.
    bool intersects(const ClientRect& other) const
    {
        return std::max(left, other.left) < std::min(right, other.right) &&
               std::max(top, other.top) < std::min(bottom, other.bottom);
    }
    // The rectangle spanned by two corners given in any order.
    static ClientRect fromCorners(const ClientPoint& a, const ClientPoint& b)
    {
        return ClientRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
};
