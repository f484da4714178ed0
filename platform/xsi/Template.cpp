/*
 * Holds one node of the template tree and lets it be edited while untouched parameters keep their
 * exact spelling. The texts of a template's parameters share one string, m_spellings, and each
 * StoredParameter points into it by an offset and three lengths. Replacing a value appends a new
 * spelling and counts the old bytes as unused, until they are numerous enough to compact. A parent
 * owns its children, and m_childPositions runs parallel to m_children, so both must change
 * together. Added content takes its line end from the topmost template and its tabs from its
 * depth.
 */
#include "platform/xsi/Template.h"

#include "platform/xsi/detail/Numbers.h"

#include <algorithm>

namespace platform::xsi {

// The parent pointer is only a back link: insertChild is what puts a template into its parent's
// list.
Template::Template(std::string type, Template* parent) : m_type(std::move(type)), m_parent(parent) {}

// Children are released one level at a time; the reader bounds the nesting.
Template::~Template() = default;

void Template::setName(std::string_view name)
{
    // The layout before the name is left alone, so naming the template again reuses it.
    if (name.empty()) {
        m_hasName = false;
        m_name.clear();
        return;
    }
    // Without this space a name given to an unnamed template would run into its type.
    if (!m_hasName && m_beforeName.empty())
        m_beforeName = " ";
    m_hasName = true;
    m_name = std::string(name);
}

Parameter Template::parameter(std::size_t index) const
{
    // The index is not checked and must be below parameterCount().
    const StoredParameter& stored = m_parameters[index];
    // Taking substr of a view yields views into m_spellings, not copies, so a later append may
    // leave them dangling.
    const std::string_view spelling(m_spellings);
    Parameter parameter;
    parameter.before = spelling.substr(stored.spelling, stored.beforeLength);
    parameter.text = spelling.substr(stored.spelling + stored.beforeLength, stored.textLength);
    parameter.beforeComma =
        spelling.substr(stored.spelling + stored.beforeLength + stored.textLength, stored.beforeCommaLength);
    parameter.quoted = stored.quoted;
    parameter.comma = stored.comma;
    // Both optionals are filled together or stay empty together.
    if (stored.isNumber) {
        parameter.number = stored.number;
        parameter.singleValue = stored.single;
    }
    return parameter;
}

Template::StoredParameter& Template::appendSpelled(std::string_view before, std::string_view text,
                                                   std::string_view beforeComma)
{
    StoredParameter& stored = m_parameters.emplace_back();
    // The offset has to be taken before the three parts are appended, as it is the old end of the
    // string.
    stored.spelling = m_spellings.size();
    stored.beforeLength = before.size();
    stored.textLength = text.size();
    stored.beforeCommaLength = beforeComma.size();
    m_spellings += before;
    m_spellings += text;
    m_spellings += beforeComma;
    return stored;
}

Template::StoredParameter& Template::respell(std::size_t index, std::string_view text, bool quoted)
{
    // The layout is copied out first because the views point into m_spellings, which the appends
    // below may reallocate. For the same reason the new text must not be a view of this template's
    // own spellings.
    const Parameter old = parameter(index);
    const std::string before(old.before);
    const std::string beforeComma(old.beforeComma);
    StoredParameter& stored = m_parameters[index];
    // The whole old spelling becomes unused, layout included, since the layout is written again
    // around the new text.
    m_unusedSpelling += stored.beforeLength + stored.textLength + stored.beforeCommaLength;
    stored.spelling = m_spellings.size();
    stored.textLength = text.size();
    m_spellings += before;
    m_spellings += text;
    m_spellings += beforeComma;
    stored.quoted = quoted;
    // The number setters fill the number in afterwards; after setText the parameter stays a plain
    // text.
    stored.isNumber = false;
    dropUnusedSpelling();
    return m_parameters[index];
}

void Template::dropUnusedSpelling()
{
    constexpr std::size_t kKeptUnusedBytes = 4096;
    // Both limits must be passed: 5000 unused bytes of 8000 are dropped, 5000 of 12000 are kept.
    // The bytes copied are then fewer than those freed, so a long run of edits does not copy the
    // string at each step.
    if (m_unusedSpelling <= kKeptUnusedBytes || m_unusedSpelling <= m_spellings.size() / 2)
        return;
    std::string used;
    used.reserve(m_spellings.size() - m_unusedSpelling);
    for (StoredParameter& stored : m_parameters) {
        const std::size_t length = stored.beforeLength + stored.textLength + stored.beforeCommaLength;
        // The old offset is still needed to copy from m_spellings, so it is replaced only after
        // the append.
        const std::size_t at = used.size();
        used.append(m_spellings, stored.spelling, length);
        stored.spelling = at;
    }
    m_spellings = std::move(used);
    m_unusedSpelling = 0;
}

void Template::setFloat(std::size_t index, float value)
{
    StoredParameter& stored = respell(index, detail::formatFloat(value), false);
    stored.isNumber = true;
    stored.number = value;
    stored.single = value;
}

void Template::setDouble(std::size_t index, double value)
{
    StoredParameter& stored = respell(index, detail::formatDouble(value), false);
    stored.isNumber = true;
    stored.number = value;
    // The float is narrowed from the value itself, not read back from the text.
    stored.single = static_cast<float>(value);
}

void Template::setInteger(std::size_t index, long long value)
{
    StoredParameter& stored = respell(index, detail::formatInteger(value), false);
    stored.isNumber = true;
    // Beyond 2^53 the double may be rounded.
    stored.number = static_cast<double>(value);
    stored.single = static_cast<float>(value);
}

void Template::setText(std::size_t index, std::string_view text)
{
    respell(index, text, true);
}

void Template::resizeParameters(std::size_t count, std::size_t perLine, std::string_view newText)
{
    const std::size_t old = m_parameters.size();
    if (count < old) {
        // Spellings are only counted as unused here, and this must happen before the resize
        // discards their lengths.
        for (std::size_t i = count; i < old; ++i)
            m_unusedSpelling +=
                m_parameters[i].beforeLength + m_parameters[i].textLength + m_parameters[i].beforeCommaLength;
        m_parameters.resize(count);
        // A child cannot follow more parameters than remain: with a count of 4, positions 2, 5 and
        // 8 become 2, 4 and 4.
        for (std::size_t& position : m_childPositions)
            position = std::min(position, count);
        dropUnusedSpelling();
        return;
    }
    const std::string lineStart = lineEnd() + indent(depth() + 1);
    // The new parameters share one text, so it is parsed once for all of them.
    const auto parsed = detail::parseNumber(newText);
    m_parameters.reserve(count);
    for (std::size_t i = old; i < count; ++i) {
        // Lines are counted from the first parameter, not from the first new one. Growing from 4
        // to 8 with 3 a line puts 4 and 5 on the current line and starts a new one at 6. Testing
        // for 0 first avoids a division by zero and gives each parameter its own line.
        StoredParameter& stored =
            appendSpelled((perLine == 0 || i % perLine == 0) ? std::string_view(lineStart) : std::string_view(),
                          newText, {});
        if (parsed) {
            stored.isNumber = true;
            stored.number = parsed->number;
            stored.single = parsed->single;
        }
    }
    // Children that followed every parameter still do.
    for (std::size_t& position : m_childPositions)
        if (position == old)
            position = count;
}

Template* Template::findChild(std::string_view type, std::string_view namePrefix) const
{
    // Only direct children are searched, and an unnamed one matches an empty prefix alone.
    for (const auto& child : m_children)
        if (child->m_type == type && child->m_name.starts_with(namePrefix))
            return child.get();
    return nullptr;
}

std::size_t Template::indexOf(const Template& child) const
{
    // Children are compared by address, and childCount() is the answer for a template that is not
    // among them.
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == &child)
            return i;
    return m_children.size();
}

Template& Template::insertChild(std::size_t position, std::string_view type)
{
    auto child = std::make_unique<Template>(std::string(type), this);
    // This is the child's own depth: 0 under the document's top, 1 under a template of the file.
    const int level = depth() + 1;
    // Templates at the top of a file stand apart by an empty line.
    child->m_beforeType = (level == 0 ? lineEnd() + lineEnd() : lineEnd()) + indent(level);
    child->m_beforeOpen = " ";
    child->m_beforeClose = lineEnd() + indent(level);
    // The reference outlives the move below, since only the owning pointer moves and the template
    // stays where it is.
    Template& result = *child;
    // A position past the end appends.
    position = std::min(position, m_children.size());
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(position), std::move(child));
    m_childPositions.insert(m_childPositions.begin() + static_cast<std::ptrdiff_t>(position), m_parameters.size());
    return result;
}

void Template::removeChild(std::size_t index)
{
    // The child is destroyed with all its descendants, so pointers and handles to them dangle
    // afterwards. The index must be below childCount().
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
    m_childPositions.erase(m_childPositions.begin() + static_cast<std::ptrdiff_t>(index));
}

void Template::appendInteger(long long value)
{
    appendValue(detail::formatInteger(value), false);
}

void Template::appendFloat(float value)
{
    appendValue(detail::formatFloat(value), false);
}

void Template::appendDouble(double value)
{
    appendValue(detail::formatDouble(value), false);
}

const std::string& Template::lineEnd() const
{
    const Template* top = this;
    while (top->m_parent)
        top = top->m_parent;
    return top->m_lineEnd;
}

// The document's top holds the file's templates at depth -1.
int Template::depth() const
{
    // A template without a parent gives -1, its children 0 and their children 1.
    int level = -1;
    for (const Template* up = m_parent; up; up = up->m_parent)
        ++level;
    return level;
}

std::string Template::indent(int level) const
{
    // A negative level would turn into a huge length in the cast, so it is raised to 0.
    return std::string(static_cast<std::size_t>(std::max(level, 0)), '\t');
}

void Template::appendValue(std::string text, bool quoted)
{
    StoredParameter& stored = appendSpelled(lineEnd() + indent(depth() + 1), text, {});
    stored.quoted = quoted;
    // A quoted "12" remains a text and gets no number.
    if (!quoted)
        if (const auto parsed = detail::parseNumber(text)) {
            stored.isNumber = true;
            stored.number = parsed->number;
            stored.single = parsed->single;
        }
}

} // namespace platform::xsi
