/*
 * Turns a typed variable into text and edited text back into the variable, with the kind fixed at
 * construction choosing the branch in each direction. setStorage has to come first: it binds the
 * pointer that getText and setText look up, and without one they show and store nothing. Integer
 * text that does not parse or fit leaves the variable as it was. Options are string values
 * themselves, and their position is the number a Boolean or integer stores. Drawing and measuring
 * go to the look when there is one.
 */
#include "app/propgrid/JOZPropertyValue.h"

#include "app/propgrid/JOZPropertyLook.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace {

// The C scan's leading white space.
std::string_view afterScanSpace(std::string_view text)
{
    // substr would throw for npos, so text of white space alone becomes an empty view, in which
    // both scans find no number.
    const std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// The integer the text starts with, as the C library's "%d" reads it (white
// space, a sign, digits; whatever follows is left); none when the text does
// not start with one or it does not fit 64 bits.
std::optional<std::int64_t> scanLeadingInteger(std::string_view text)
{
    text = afterScanSpace(text);
    bool negative = false;
    // from_chars takes no leading plus, and for an unsigned type no minus either, so the sign
    // comes off here. A second sign then fails the scan: "+-5" gives none.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    // The negative range reaches one further: 9223372036854775808 is accepted only after a minus
    // sign. Negating it as unsigned below avoids signed overflow.
    constexpr std::uint64_t kLargestNegative = std::uint64_t{1} << 63;
    if (magnitude > (negative ? kLargestNegative : kLargestNegative - 1))
        return std::nullopt;
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

// The number the text starts with, as "%lf" reads it, in any locale.
std::optional<double> scanLeadingReal(std::string_view text)
{
    text = afterScanSpace(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // from_chars would read a minus of its own, so without this check "--5" would come out as 5.
    if (text.empty() || text[0] == '+' || text[0] == '-')
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end == text.data() || (error != std::errc() && error != std::errc::result_out_of_range))
        return std::nullopt;
    return negative ? -value : value;
}

// "%f" in any locale: six decimals.
std::string formatFixedSix(double value)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // makes 317 characters, so every finite value fits.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// A scanned integer stored into a variable of type T, when it fits; the
// unsigned kinds take a negative number as the C scan does, modulo their
// range.
template <class T>
void storeScannedInteger(T* variable, const std::string& text)
{
    if (!variable)
        return;
    // Emptied text means zero, whereas text without a leading number leaves the variable alone.
    if (text.empty()) {
        *variable = 0;
        return;
    }
    const std::optional<std::int64_t> number = scanLeadingInteger(text);
    if (!number)
        return;
    if constexpr (std::is_unsigned_v<T>) {
        // For a 16-bit variable -1 is stored as 65535 and -65535 as 1, while 65536 and -65536 are
        // refused.
        if (*number < -static_cast<std::int64_t>(std::numeric_limits<T>::max()) ||
            *number > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
            return;
        *variable = static_cast<T>(*number);
    } else {
        if (*number < std::numeric_limits<T>::min() || *number > std::numeric_limits<T>::max())
            return;
        *variable = static_cast<T>(*number);
    }
}

// Null both for an unbound storage and for one holding another type, so callers need only one
// test.
template <class T>
T* variableOf(const PropertyStorage& storage)
{
    T* const* bound = std::get_if<T*>(&storage);
    return bound ? *bound : nullptr;
}

} // namespace

JOZPropertyValue::JOZPropertyValue(std::uint32_t identifier, int kind) : m_kind(kind), m_identifier(identifier) {}

JOZPropertyValue::~JOZPropertyValue()
{
    m_options.clear();
    m_look.reset();
    m_ownedVariable.reset();
    m_names.clear();
}

// The count starts at 0, so a holder calls addRef before its release; releasing first would take
// the count to -1 and miss the deletion. The caller must not touch the value after the last
// release.
void JOZPropertyValue::release()
{
    if (--m_refCount == 0)
        delete this;
}

// An empty storage that is not owned unbinds the value. A pointer of the wrong type throws before
// the old binding is dropped, so that binding survives the failure.
void JOZPropertyValue::setStorage(PropertyStorage storage, bool owned)
{
    switch (m_kind) {
    case kCStringType:
    case kStringType:
        bindStorage<std::string>(storage, owned, std::string());
        break;
    case kBoolType:
        bindStorage<bool>(storage, owned, false);
        break;
    case kIntType:
    case kEnumType:
        bindStorage<std::int32_t>(storage, owned, 0);
        break;
    case kUnsignedType:
        bindStorage<std::uint32_t>(storage, owned, 0u);
        break;
    case kDoubleType:
        bindStorage<double>(storage, owned, 0.0);
        break;
    case kFloatType:
        bindStorage<float>(storage, owned, 0.0f);
        break;
    case kShortType:
        bindStorage<std::int16_t>(storage, owned, std::int16_t{0});
        break;
    case kUnsignedShortType:
        bindStorage<std::uint16_t>(storage, owned, std::uint16_t{0});
        break;
    case kCharType:
        bindStorage<char>(storage, owned, '\0');
        break;
    default:
        break; // derived kinds bind their own variables
    }
}

// Runs on first need, so a Boolean that already got options through addOption keeps those. The
// order matters: False lands at position 0 and True at 1, the positions getText and setText go by.
void JOZPropertyValue::makeBoolOptions() const
{
    if (m_kind != kBoolType || !m_options.empty())
        return;
    for (const char* text : {kFalseText, kTrueText}) {
        auto option = std::make_unique<JOZPropertyValue>(static_cast<std::uint32_t>(m_options.size()), kCStringType);
        // The text needs a variable to live in; without this step setText would drop it.
        option->setStorage(PropertyStorage(), true);
        option->setText(text);
        m_options.push_back(std::move(option));
    }
}

JOZPropertyValue* JOZPropertyValue::getOption(int index) const
{
    makeBoolOptions();
    if (index < 0 || index >= static_cast<int>(m_options.size()))
        throw std::out_of_range("no option " + std::to_string(index) + " in a property value of " +
                                std::to_string(m_options.size()));
    return m_options[static_cast<std::size_t>(index)].get();
}

// Compares exactly, case included, and the first of equal texts wins. The identifier serves as the
// position because each option is numbered with the list's size just before it is appended.
int JOZPropertyValue::findOption(const std::string& text) const
{
    makeBoolOptions();
    for (const auto& option : m_options)
        if (option->getText() == text)
            return static_cast<int>(option->getID());
    return -1;
}

// emplace leaves a known name alone: adding "Red" with 1 and again with 5 gives two options but
// keeps the number 1.
void JOZPropertyValue::addOption(const std::string& text, int number)
{
    auto option = std::make_unique<JOZPropertyValue>(static_cast<std::uint32_t>(m_options.size()), kCStringType);
    option->setStorage(PropertyStorage(), true);
    option->setText(text);
    m_names.emplace(text, number);
    m_options.push_back(std::move(option));
}

void JOZPropertyValue::setLook(std::unique_ptr<JOZPropertyLook> look)
{
    m_look = std::move(look);
    if (m_look)
        m_look->setValue(this);
}

std::string JOZPropertyValue::getText() const
{
    if (m_mixed)
        return {};
    switch (m_kind) {
    case kCStringType:
    case kStringType:
        if (const std::string* text = variableOf<std::string>(m_storage))
            return *text;
        return {};
    case kBoolType:
        if (const bool* flag = variableOf<bool>(m_storage)) {
            makeBoolOptions();
            // Options of the owner's own that lack this position: no text.
            const std::size_t index = *flag ? 1 : 0;
            if (index < m_options.size())
                return m_options[index]->getText();
        }
        return {};
    case kIntType:
        // With the options "Low" and "High", 1 shows as "High" and 7 as "7".
        if (const std::int32_t* number = variableOf<std::int32_t>(m_storage)) {
            // A number that is no option's position shows as a number.
            if (!m_options.empty() && *number >= 0 && *number < getOptionCount())
                return m_options[static_cast<std::size_t>(*number)]->getText();
            return std::to_string(*number);
        }
        return {};
    case kUnsignedType:
        if (const std::uint32_t* number = variableOf<std::uint32_t>(m_storage)) {
            if (!m_options.empty() && *number < m_options.size())
                return m_options[*number]->getText();
            return std::to_string(*number);
        }
        return {};
    case kDoubleType:
        if (const double* number = variableOf<double>(m_storage))
            return formatFixedSix(*number);
        return {};
    case kFloatType:
        if (const float* number = variableOf<float>(m_storage))
            return formatFixedSix(static_cast<double>(*number));
        return {};
    case kShortType:
        if (const std::int16_t* number = variableOf<std::int16_t>(m_storage))
            return std::to_string(*number);
        return {};
    case kUnsignedShortType:
        if (const std::uint16_t* number = variableOf<std::uint16_t>(m_storage))
            return std::to_string(*number);
        return {};
    case kCharType:
        // The character itself; a zero character is no text.
        if (const char* character = variableOf<char>(m_storage); character && *character != '\0')
            return std::string(1, *character);
        return {};
    case kEnumType:
        // The map is ordered by name, so of two names with the same number the one that sorts
        // first is shown. A number without a name shows no text.
        if (const std::int32_t* number = variableOf<std::int32_t>(m_storage))
            for (const auto& [name, value] : m_names)
                if (value == *number)
                    return name;
        return {};
    default:
        return {};
    }
}

void JOZPropertyValue::setText(const std::string& text)
{
    // Cleared before parsing, so even a refused text ends the mixed state and the variable's old
    // content shows again.
    m_mixed = false;
    switch (m_kind) {
    case kCStringType:
    case kStringType:
        if (std::string* variable = variableOf<std::string>(m_storage))
            *variable = text;
        break;
    case kBoolType:
        if (bool* flag = variableOf<bool>(m_storage)) {
            const int found = findOption(text);
            if (found >= 0)
                *flag = found == 1;
        }
        break;
    case kIntType:
        if (std::int32_t* number = variableOf<std::int32_t>(m_storage)) {
            // With options, only their texts are accepted: typing "1" does not select position 1
            // unless an option reads "1".
            if (!m_options.empty()) {
                if (const int found = findOption(text); found >= 0)
                    *number = found;
            } else {
                storeScannedInteger(number, text);
            }
        }
        break;
    case kUnsignedType:
        if (std::uint32_t* number = variableOf<std::uint32_t>(m_storage)) {
            if (!m_options.empty()) {
                if (const int found = findOption(text); found >= 0)
                    *number = static_cast<std::uint32_t>(found);
            } else {
                storeScannedInteger(number, text);
            }
        }
        break;
    case kDoubleType:
    case kFloatType: {
        double* real = variableOf<double>(m_storage);
        float* single = variableOf<float>(m_storage);
        // setStorage binds by kind, so at most one of the two pointers is set. Empty text counts
        // as zero, as it does for integers.
        std::optional<double> number = text.empty() ? std::optional<double>(0.0) : scanLeadingReal(text);
        if (number && real)
            *real = *number;
        if (number && single)
            *single = static_cast<float>(*number);
        break;
    }
    case kShortType:
        storeScannedInteger(variableOf<std::int16_t>(m_storage), text);
        break;
    case kUnsignedShortType:
        storeScannedInteger(variableOf<std::uint16_t>(m_storage), text);
        break;
    case kCharType:
        if (char* character = variableOf<char>(m_storage))
            *character = text.empty() ? '\0' : text[0];
        break;
    case kEnumType:
        if (std::int32_t* number = variableOf<std::int32_t>(m_storage)) {
            // The position is only a first answer, which a number registered under the name
            // replaces. If "Red" is the third option with the number 10, 2 is written and then 10.
            const int found = findOption(text);
            if (found >= 0)
                *number = found;
            if (auto named = m_names.find(text); named != m_names.end())
                *number = named->second;
        }
        break;
    default:
        break;
    }
}

platform::ui::Rect JOZPropertyValue::measuredTextRect(platform::ui::Canvas& dc, const platform::ui::Font* font,
                                                      const platform::ui::Rect& cell) const
{
    // The width is not limited to the cell: in a cell from 100 to 120, a text 40 wide gives 102 to
    // 142.
    const int width = (font ? font->textExtent(getText()) : dc.textExtent(getText())).width;
    return {cell.left + kTextInset, cell.top, cell.left + kTextInset + width, cell.bottom};
}

platform::ui::Rect JOZPropertyValue::getTextRect(platform::ui::Canvas& dc, const platform::ui::Font* font,
                                                 const platform::ui::Rect& cell) const
{
    if (m_look)
        return m_look->getTextRect(dc, font, cell);
    return measuredTextRect(dc, font, cell);
}

void JOZPropertyValue::drawCellText(platform::ui::Canvas& dc, const platform::ui::Rect& area, const std::string& text)
{
    platform::ui::Font::TextFormat format;
    format.centreVertically = true;
    format.endEllipsis = true;
    dc.drawText({area.left, area.top, area.right, area.bottom}, text, format);
}

void JOZPropertyValue::draw(platform::ui::Canvas& dc, const platform::ui::Rect& cell, bool selected, bool enabled)
{
    if (m_look) {
        m_look->draw(dc, cell, selected, enabled);
        return;
    }
    // The null font makes the measuring use the canvas's font, the one the text is drawn in. As
    // getTextRect is virtual, a derived value can move the text by overriding it alone.
    drawCellText(dc, getTextRect(dc, nullptr, cell), getText());
}
