#pragma once

#include "behaviours/DrawingContext.h"

#include <cstdio>
#include <string>
#include <vector>

namespace behaviourtest {

// A drawing context that writes each call down as one line of text, with
// the depth it was made at. A text measures 0.01 per character and size
// unit wide and 0.001 per size unit high.
class RecordingDrawingContext : public StateMachineEditor::DrawingContext {
public:
    void drawRectangle(const Rect& rect, const QX::Color& colour, int lineWidth, bool style) override
    {
        calls.push_back(at() + "rect " + numbers({rect[0], rect[1], rect[2], rect[3]}) + " " + colourText(colour) +
                        " w" + std::to_string(lineWidth) + (style ? " style" : ""));
    }
    void drawPolyline(const std::vector<Point>& points, const QX::Color& colour, int lineWidth) override
    {
        std::string text = at() + "line";
        for (const Point& point : points)
            text += " " + numbers({point[0], point[1]});
        calls.push_back(text + " " + colourText(colour) + " w" + std::to_string(lineWidth));
    }
    Point measureText(const std::string& text, int size) override
    {
        return {0.0001f * static_cast<float>(size * text.size()), 0.001f * static_cast<float>(size)};
    }
    void drawText(const std::string& text, const Point&, const QX::Color& colour, int size) override
    {
        calls.push_back(at() + "text \"" + text + "\" " + colourText(colour) + " s" + std::to_string(size));
    }

    // The calls of one kind ("rect", "line", "text"), in order.
    std::vector<std::string> only(const std::string& kind) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.find("] " + kind + " ") != std::string::npos)
                found.push_back(call);
        return found;
    }

    std::vector<std::string> calls;

private:
    std::string at() const { return "[" + std::to_string(getDepth()) + "] "; }
    static std::string numbers(std::initializer_list<float> values)
    {
        std::string text = "(";
        for (float value : values) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.4g", static_cast<double>(value));
            text += (text.size() > 1 ? "," : "") + std::string(buffer);
        }
        return text + ")";
    }
    static std::string colourText(const QX::Color& colour)
    {
        return numbers({colour.red, colour.green, colour.blue, colour.alpha});
    }
};

} // namespace behaviourtest
