#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xsi {

// One parameter of a template as the file spelled it, so that a file read
// and written again is byte-identical. The texts are views of the
// template's own, valid until the template is changed.
struct Parameter {
    std::string_view text; // a quoted text without its quotes, or a number's text
    bool quoted = false;
    std::optional<double> number;     // when the text is a number
    std::optional<float> singleValue; // the same number read as a float
    // Layout: whitespace before the value and before its comma.
    std::string_view before;
    std::string_view beforeComma;
    bool comma = true;
};

// A template of a dotXSI text file: a type, an optional name, ordered
// parameters and nested templates. The layout between the tokens is kept,
// and what is added gets the usual layout (one parameter a line, tab
// indents), so every template, modelled here or not, is written back as it
// was read.
class Template {
public:
    Template(std::string type, Template* parent);
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    const std::string& type() const { return m_type; }
    const std::string& name() const { return m_name; }
    bool hasName() const { return m_hasName; }
    // An empty name leaves the template unnamed.
    void setName(std::string_view name);
    Template* parent() const { return m_parent; }
    int line() const { return m_line; }

    std::size_t parameterCount() const { return m_parameters.size(); }
    Parameter parameter(std::size_t index) const;
    // Replace a parameter's value, keeping its layout.
    void setFloat(std::size_t index, float value);
    void setDouble(std::size_t index, double value);
    void setInteger(std::size_t index, long long value);
    void setText(std::size_t index, std::string_view text);
    // Grow with new parameters laid out `perLine` to a line, or shrink.
    void resizeParameters(std::size_t count, std::size_t perLine, std::string_view newText);

    std::size_t childCount() const { return m_children.size(); }
    Template& child(std::size_t index) const { return *m_children[index]; }
    // The first child of that type whose name starts with namePrefix (any
    // name when the prefix is empty), or null.
    Template* findChild(std::string_view type, std::string_view namePrefix = {}) const;
    std::size_t indexOf(const Template& child) const;
    // A new child at `position` among the children, after every parameter.
    Template& insertChild(std::size_t position, std::string_view type);
    Template& appendChild(std::string_view type) { return insertChild(m_children.size(), type); }
    void removeChild(std::size_t index);

    // Parameters for a new template: laid out one a line.
    void appendInteger(long long value);
    void appendFloat(float value);
    void appendDouble(double value);
    void appendText(std::string_view text) { appendValue(std::string(text), true); }

    // The line end of the file this template belongs to ("\n" or "\r\n").
    const std::string& lineEnd() const;

private:
    friend class TemplateReader;
    friend class TemplateWriter;

    // A parameter as it is kept: its spelling (the whitespace before it,
    // its text, the whitespace before its comma) in m_spellings, and its
    // number read once. A long take's curves hold a million parameters:
    // kept as a Parameter of strings each, they took six times the file.
    struct StoredParameter {
        std::size_t spelling = 0;
        std::size_t beforeLength = 0;
        std::size_t textLength = 0;
        std::size_t beforeCommaLength = 0;
        double number = 0.0;
        float single = 0.0f;
        bool quoted = false;
        bool comma = true;
        bool isNumber = false;
    };

    int depth() const;
    std::string indent(int level) const;
    void appendValue(std::string text, bool quoted);
    // Appends a parameter spelled so, unquoted, with a comma and no number.
    StoredParameter& appendSpelled(std::string_view before, std::string_view text, std::string_view beforeComma);
    // Gives the parameter at the index a new text, keeping its layout.
    StoredParameter& respell(std::size_t index, std::string_view text, bool quoted);
    // Drops the spelling no parameter uses once it outgrows what is used.
    void dropUnusedSpelling();

    std::string m_type;
    std::string m_name;
    bool m_hasName = false;
    Template* m_parent = nullptr;
    int m_line = 0;
    std::vector<StoredParameter> m_parameters;
    std::string m_spellings;
    // Bytes of m_spellings no parameter spells any more; dropped when they
    // outgrow those in use.
    std::size_t m_unusedSpelling = 0;
    std::vector<std::unique_ptr<Template>> m_children;
    // How many parameters come before each child.
    std::vector<std::size_t> m_childPositions;
    // Layout before the type, the name, '{' and '}'.
    std::string m_beforeType;
    std::string m_beforeName;
    std::string m_beforeOpen;
    std::string m_beforeClose;
    // Kept on the document's top only.
    std::string m_lineEnd = "\n";
};

} // namespace platform::xsi
