#pragma once

#include "platform/xsi/Error.h"
#include "platform/xsi/detail/Document.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::xsi {

// Reads the bytes of a dotXSI text file into a document, keeping the layout
// between tokens, and checks the templates this layer models.
class TemplateReader {
public:
    // On failure returns nothing and fills `error` (file, line, problem).
    static std::optional<detail::Document> read(std::string_view bytes, const std::string& fileName, Error& error);

private:
    struct State;
    static bool readHeader(State& state, detail::Document& document);
    static bool readTemplate(State& state, Template& parent, int depth);
    static bool readBody(State& state, Template& node, int depth);
    static bool checkTree(State& state, const Template& node);
};

} // namespace platform::xsi
