#pragma once

#include "platform/xsi/Template.h"

#include <memory>
#include <string>

namespace platform::xsi::detail {

// A whole dotXSI text file: its header line and its templates, held as the
// children of a nameless top template, and the whitespace after the last.
struct Document {
    std::string header; // "xsi 0360txt 0032"
    int major = 0;
    int minor = 0;
    int floatSize = 0;
    std::unique_ptr<Template> top;
    std::string tail;
};

// Nesting deeper than this is refused on reading and never built, so the
// recursive reading, writing and release stay well inside the stack.
inline constexpr int kMaxNesting = 1000;

} // namespace platform::xsi::detail
