#pragma once

#include <algorithm>
#include <span>

// A point of a frame, in image pixels.
struct ImagePoint {
    int x = 0;
    int y = 0;
    bool operator==(const ImagePoint&) const = default;
};

// A rectangle of a frame: left and top inside, right and bottom just past it.
struct ImageRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static ImageRect spanning(ImagePoint a, ImagePoint b)
    {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }

    // The smallest rectangle whose edges pass through every point, such as
    // the corners of a turned selection; empty for no points.
    static ImageRect around(std::span<const ImagePoint> points)
    {
        if (points.empty())
            return {};
        ImageRect box = spanning(points.front(), points.front());
        for (const ImagePoint& p : points)
            box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
                   std::max(box.bottom, p.y)};
        return box;
    }

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(ImagePoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    ImageRect normalized() const
    {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    ImageRect inflated(int by) const { return {left - by, top - by, right + by, bottom + by}; }
    ImageRect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    ImageRect intersected(const ImageRect& o) const
    {
        ImageRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        return r.empty() ? ImageRect{} : r;
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    ImageRect united(const ImageRect& o) const
    {
        if (empty())
            return o;
        if (o.empty())
            return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    bool operator==(const ImageRect&) const = default;
};
