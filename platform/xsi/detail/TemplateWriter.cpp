/*
 * Puts a document back into text: the header, each template with its stored whitespace, then the
 * tail. A first pass checks that every type, name and parameter can be carried by the text form,
 * and only then does a second pass build the output. Both walk the tree from the children of the
 * top template, which only holds them and is not written itself.
 */
#include "platform/xsi/detail/TemplateWriter.h"

#include "platform/xsi/detail/Layouts.h"

namespace platform::xsi {

namespace {

bool isSpaceByte(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Counts tab and line ends as control characters too, unlike the reader's isControl;
// isWritableText lets the tab back in.
bool isControlByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

// What the reader takes as one word.
bool isWritableWord(std::string_view word)
{
    if (word.empty())
        return false;
    for (char c : word)
        if (isSpaceByte(c) || isControlByte(c) || c == '{' || c == '}' || c == ',' || c == '"')
            return false;
    return true;
}

// The format is written without escapes, so a text with a quote in it is refused. An empty text is
// fine.
bool isWritableText(std::string_view text)
{
    for (char c : text)
        if (c == '"' || (isControlByte(c) && c != '\t'))
            return false;
    return true;
}

bool isWritableNumber(std::string_view text)
{
    return isWritableWord(text);
}


// Checks everything before the first byte is written, so a refused document
// leaves the caller's bytes alone.
bool checkWritable(const Template& node, Error& error)
{
    const auto refuse = [&](const std::string& problem) {
        error.status = Status::TextNotWritable;
        error.line = 0;
        error.problem = problem;
        return false;
    };
    if (!isWritableWord(node.type()))
        return refuse("the template type \"" + node.type() + "\" cannot be written in a dotXSI file");
    if (node.hasName() && !isWritableWord(node.name()))
        return refuse("the name \"" + node.name() + "\" of " + node.type() + " cannot be written in a dotXSI file");
    for (std::size_t i = 0; i < node.parameterCount(); ++i) {
        const Parameter parameter = node.parameter(i);
        if (parameter.quoted ? !isWritableText(parameter.text) : !isWritableNumber(parameter.text))
            return refuse("the text \"" + std::string(parameter.text) + "\" of " + detail::describe(node) +
                          " cannot be written in a dotXSI file");
    }
    for (std::size_t i = 0; i < node.childCount(); ++i)
        if (!checkWritable(node.child(i), error))
            return false;
    return true;
}

void appendParameter(std::string& out, const Parameter& parameter)
{
    out += parameter.before;
    if (parameter.quoted) {
        out += '"';
        out += parameter.text;
        out += '"';
    } else {
        out += parameter.text;
    }
    if (parameter.comma) {
        out += parameter.beforeComma;
        out += ',';
    }
}

} // namespace

bool TemplateWriter::write(const detail::Document& document, std::string& bytes, Error& error)
{
    for (std::size_t i = 0; i < document.top->childCount(); ++i)
        if (!checkWritable(document.top->child(i), error))
            return false;
    // Built aside and moved over at the end, so the caller's bytes change only in one step.
    std::string out = document.header;
    for (std::size_t i = 0; i < document.top->childCount(); ++i)
        appendTemplate(out, document.top->child(i));
    out += document.tail;
    bytes = std::move(out);
    return true;
}

// Puts the pieces out in the order readTemplate and readBody took them in.
void TemplateWriter::appendTemplate(std::string& out, const Template& node)
{
    out += node.m_beforeType;
    out += node.m_type;
    if (node.m_hasName) {
        out += node.m_beforeName;
        out += node.m_name;
    }
    out += node.m_beforeOpen;
    out += '{';
    std::size_t child = 0;
    // A child at position p goes before parameter p. The loop runs one turn past the last
    // parameter for children that follow it: with two parameters and children at 0 and 2, the
    // order is child, parameter, parameter, child. The positions must not decrease or exceed the
    // parameter count.
    for (std::size_t i = 0; i <= node.m_parameters.size(); ++i) {
        while (child < node.m_children.size() && node.m_childPositions[child] <= i)
            appendTemplate(out, *node.m_children[child++]);
        if (i < node.m_parameters.size())
            appendParameter(out, node.parameter(i));
    }
    out += node.m_beforeClose;
    out += '}';
}

} // namespace platform::xsi
