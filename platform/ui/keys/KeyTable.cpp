/*
 * Translates between Windows virtual-key codes, key names and the toolkit's key numbers. One list
 * of rows, built on first use and sorted by code, feeds everything: lookups by code search it
 * directly, while those by name or toolkit number use maps built from it once. A small second
 * table pairs the keys that share a scan code and tells the extended one from the plain one.
 * Nothing here reports an error; an unknown code has an empty name, and an unknown name or toolkit
 * key gives 0.
 */
#include "platform/ui/keys/KeyTable.h"

#include <QKeySequence>

#include <algorithm>
#include <map>
#include <string>

namespace platform::ui {

namespace {

struct KeyRow {
    int code;
    const char* name;
    // Not unique by itself: the 7 of the main row and the 7 of the pad both have Key_7 and differ
    // only in the keypad field.
    Qt::Key toolkitKey;
    bool keypad;
    // Marks the keys that keyCodeOf refuses, since they cannot be the main key of a combination.
    bool modifier;
};

// The named keys, in code order. A Windows code names the physical key; the
// toolkit reports the keys of the numeric pad with a keypad flag instead.
std::vector<KeyRow> makeKeyRows()
{
    using namespace VirtualKeys;
    std::vector<KeyRow> rows = {
        {kBackspace, "BACKSPACE", Qt::Key_Backspace, false, false},
        {kTab, "TAB", Qt::Key_Tab, false, false},
        {kShift, "SHIFT", Qt::Key_Shift, false, true},
        {kControl, "CTRL", Qt::Key_Control, false, true},
        {kAlt, "ALT", Qt::Key_Alt, false, true},
        {kSpace, "SPACE", Qt::Key_Space, false, false},
        {kPageUp, "PGUP", Qt::Key_PageUp, false, false},
        {kPageDown, "PGDOWN", Qt::Key_PageDown, false, false},
        {kEnd, "END", Qt::Key_End, false, false},
        {kHome, "HOME", Qt::Key_Home, false, false},
        {kLeft, "LEFT", Qt::Key_Left, false, false},
        {kUp, "UP", Qt::Key_Up, false, false},
        {kRight, "RIGHT", Qt::Key_Right, false, false},
        {kDown, "DOWN", Qt::Key_Down, false, false},
        {kInsert, "INSERT", Qt::Key_Insert, false, false},
        {kDelete, "DELETE", Qt::Key_Delete, false, false},
    };
    // The rows keep bare pointers to their names, which is sound because string literals last as
    // long as the program.
    static const char* const kDigitNames[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const kLetterNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                               "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* const kNumpadNames[] = {"NUM 0", "NUM 1", "NUM 2", "NUM 3", "NUM 4",
                                               "NUM 5", "NUM 6", "NUM 7", "NUM 8", "NUM 9"};
    static const char* const kFunctionNames[] = {"F1", "F2", "F3", "F4", "F5", "F6",
                                                 "F7", "F8", "F9", "F10", "F11", "F12"};
    // Code, name and toolkit key advance together, so each name array needs an entry for every
    // code of its range: i = 7 gives k0 + 7, "7" and Key_7.
    for (int i = 0; i <= k9 - k0; ++i)
        rows.push_back({k0 + i, kDigitNames[i], static_cast<Qt::Key>(Qt::Key_0 + i), false, false});
    for (int i = 0; i <= kZ - kA; ++i)
        rows.push_back({kA + i, kLetterNames[i], static_cast<Qt::Key>(Qt::Key_A + i), false, false});
    for (int i = 0; i <= kNumpad9 - kNumpad0; ++i)
        rows.push_back({kNumpad0 + i, kNumpadNames[i], static_cast<Qt::Key>(Qt::Key_0 + i), true, false});
    const std::vector<KeyRow> numpadAndPunctuation = {
        {kMultiply, "NUMMULT", Qt::Key_Asterisk, true, false},
        {kAdd, "NUMPLUS", Qt::Key_Plus, true, false},
        {kSubtract, "NUMSUB", Qt::Key_Minus, true, false},
        {kDecimal, "NUM DECIMAL", Qt::Key_Period, true, false},
        {kDivide, "NUM DIVIDE", Qt::Key_Slash, true, false},
        {kSemicolon, ";", Qt::Key_Semicolon, false, false},
        {kEquals, "=", Qt::Key_Equal, false, false},
        {kComma, ",", Qt::Key_Comma, false, false},
        {kMinus, "-", Qt::Key_Minus, false, false},
        {kPeriod, ".", Qt::Key_Period, false, false},
        {kSlash, "/", Qt::Key_Slash, false, false},
        {kHash, "#", Qt::Key_NumberSign, false, false},
        {kLeftBracket, "[", Qt::Key_BracketLeft, false, false},
        {kBackslash, "\\", Qt::Key_Backslash, false, false},
        {kRightBracket, "]", Qt::Key_BracketRight, false, false},
    };
    rows.insert(rows.end(), numpadAndPunctuation.begin(), numpadAndPunctuation.end());
    for (int i = 0; i <= kF12 - kF1; ++i)
        rows.push_back({kF1 + i, kFunctionNames[i], static_cast<Qt::Key>(Qt::Key_F1 + i), false, false});
    // rowOfCode does a binary search and depends on this order; rows may be added above in any
    // order.
    std::sort(rows.begin(), rows.end(), [](const KeyRow& a, const KeyRow& b) { return a.code < b.code; });
    return rows;
}

const std::vector<KeyRow>& keyRows()
{
    // Never changed after it is built, so the row pointers handed out by rowOfCode stay valid.
    static const std::vector<KeyRow> kRows = makeKeyRows();
    return kRows;
}

int toolkitNumber(const KeyRow& row)
{
    // The flag's bit lies outside the key numbers, so the two combine without clashing and the
    // pad's keys get numbers of their own.
    return static_cast<int>(row.toolkitKey) | (row.keypad ? static_cast<int>(Qt::KeypadModifier) : 0);
}

const KeyRow* rowOfCode(int code)
{
    const auto& rows = keyRows();
    auto it = std::lower_bound(rows.begin(), rows.end(), code,
                               [](const KeyRow& row, int wanted) { return row.code < wanted; });
    // lower_bound stops at the first code that is not smaller, which may be a higher one or the
    // end, so the match has to be checked.
    return it != rows.end() && it->code == code ? &*it : nullptr;
}

} // namespace

const std::vector<KeyTable::Key>& KeyTable::keys()
{
    static const std::vector<Key> kKeys = [] {
        std::vector<Key> keys;
        for (const KeyRow& row : keyRows())
            keys.push_back({row.code, row.name, row.modifier});
        return keys;
    }();
    return kKeys;
}

std::string KeyTable::nameOf(int code)
{
    const KeyRow* row = rowOfCode(code);
    return row ? row->name : "";
}

namespace {

// The keys the keyboard's extended-key flag tells apart from the key of the
// same scan code.
struct SharedScanCode {
    int extendedKey;
    int plainKey;
};
// The pad's 5 has no partner here. The last pair runs the other way round: there the pad's key is
// the extended one and the main "/" the plain one.
constexpr SharedScanCode kSharedScanCodes[] = {
    {VirtualKeys::kInsert, VirtualKeys::kNumpad0},       {VirtualKeys::kEnd, VirtualKeys::kNumpad0 + 1},
    {VirtualKeys::kDown, VirtualKeys::kNumpad0 + 2},     {VirtualKeys::kPageDown, VirtualKeys::kNumpad0 + 3},
    {VirtualKeys::kLeft, VirtualKeys::kNumpad0 + 4},     {VirtualKeys::kRight, VirtualKeys::kNumpad0 + 6},
    {VirtualKeys::kHome, VirtualKeys::kNumpad0 + 7},     {VirtualKeys::kUp, VirtualKeys::kNumpad0 + 8},
    {VirtualKeys::kPageUp, VirtualKeys::kNumpad0 + 9},   {VirtualKeys::kDelete, VirtualKeys::kDecimal},
    {VirtualKeys::kDivide, VirtualKeys::kSlash},
};

} // namespace

// kHome is "HOME" when extended and "NUM 7" when not; a code without a pair has the same name
// either way.
std::string KeyTable::nameOf(int code, bool extended)
{
    return nameOf(extended ? code : plainKeyOf(code));
}

// Holds for the first key of each pair only: true for kHome, false for kNumpad0 + 7.
bool KeyTable::isExtended(int code)
{
    return plainKeyOf(code) != code;
}

// A single step is enough, because no plain key in the pairs is also an extended one; applying it
// twice changes nothing more.
int KeyTable::plainKeyOf(int code)
{
    for (const SharedScanCode& shared : kSharedScanCodes)
        if (shared.extendedKey == code)
            return shared.plainKey;
    return code;
}

int KeyTable::codeOf(std::string_view name)
{
    // std::less<> lets find take the string_view without building a string. Names match exactly,
    // case included: "CTRL" is found, "Ctrl" is not.
    static const std::map<std::string, int, std::less<>> kCodes = [] {
        std::map<std::string, int, std::less<>> codes;
        for (const KeyRow& row : keyRows())
            codes.emplace(row.name, row.code);
        return codes;
    }();
    auto it = kCodes.find(name);
    return it == kCodes.end() ? 0 : it->second;
}

// Differs from codeOf only for the modifiers: "A" gives kA in both, while "CTRL" gives 0 here.
int KeyTable::keyCodeOf(std::string_view name)
{
    const int code = codeOf(name);
    const KeyRow* row = rowOfCode(code);
    return row && !row->modifier ? code : 0;
}

// Not a full inverse of codeOfToolkitKey: Enter and Escape have no row, so their codes give 0 here
// although that lookup returns them.
int KeyTable::toolkitKeyOf(int code)
{
    const KeyRow* row = rowOfCode(code);
    return row ? toolkitNumber(*row) : 0;
}

// The number may carry the keypad flag but no other modifier, so callers strip Ctrl, Alt and Shift
// first. Key_3 gives k0 + 3, and with the flag kNumpad0 + 3.
int KeyTable::codeOfToolkitKey(int toolkitKey)
{
    static const std::map<int, int> kCodes = [] {
        std::map<int, int> codes;
        for (const KeyRow& row : keyRows())
            codes.emplace(toolkitNumber(row), row.code);
        // Shift+Tab reaches the toolkit as a key of its own.
        codes.emplace(static_cast<int>(Qt::Key_Backtab), VirtualKeys::kTab);
        // Enter has no name in the tables but a code all the same, from
        // either key.
        codes.emplace(static_cast<int>(Qt::Key_Return), VirtualKeys::kEnter);
        // Entered without the keypad flag, so the pad's Enter is found only by a lookup that
        // leaves the flag out, as the accelerator filter's second one does.
        codes.emplace(static_cast<int>(Qt::Key_Enter), VirtualKeys::kEnter);
        // Escape too: the pre-dispatch hook tells it apart.
        codes.emplace(static_cast<int>(Qt::Key_Escape), VirtualKeys::kEscape);
        return codes;
    }();
    auto it = kCodes.find(toolkitKey);
    return it == kCodes.end() ? 0 : it->second;
}

} // namespace platform::ui
