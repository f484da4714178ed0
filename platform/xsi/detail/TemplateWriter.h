#pragma once

#include "platform/xsi/Error.h"
#include "platform/xsi/detail/Document.h"

#include <string>

namespace platform::xsi {

// Writes a document back into the bytes of a dotXSI text file.
class TemplateWriter {
public:
    // Fails, with an error naming the template, when a name or text cannot
    // be carried by the text form; `bytes` is then left as it was.
    static bool write(const detail::Document& document, std::string& bytes, Error& error);

private:
    static void appendTemplate(std::string& out, const Template& node);
};

} // namespace platform::xsi
