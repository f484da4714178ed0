#pragma once

#include <string>

// Where a long operation (an import, a bake) reports its progress; the
// file formats' progress display implements it.
class ProgressClient {
public:
    virtual ~ProgressClient() = default;
    virtual void setText(const std::string& text) = 0;
    // One more step done.
    virtual void step() = 0;
};
