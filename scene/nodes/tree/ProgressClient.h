#pragma once

#include <string>

// Where a long operation (an import, a bake, a scene file) reports its
// progress; the file formats' progress display and the editing engine's
// progress dialog implement it. A client that shows no bar keeps the default
// range and position operations, which ignore their values.
class ProgressClient {
public:
    virtual ~ProgressClient() = default;
    virtual void setText(const std::string& text) = 0;
    // One more step done.
    virtual void step() = 0;
    // The bar runs from min to max.
    virtual void setRange(int, int) {}
    virtual void setPosition(int) {}
    // The position moves on by the amount and the text is shown.
    virtual void advance(int, const std::string& text) { setText(text); }
};
