/*
 * Holds the key table against a second list written out in plain numbers, so that a wrong constant
 * shows. The tests go from name to code to toolkit key and back, treat the modifiers apart from
 * the keys, and try names and codes that must find nothing. The last one makes sure that key names
 * can be joined with "+" and split again.
 */
#include "platform/ui/keys/KeyTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using platform::ui::KeyTable;

namespace {

struct NamedCode {
    std::string name;
    int code;
};

// The key names keyboard profiles store, with their Windows codes.
std::vector<NamedCode> storedKeyNames()
{
    std::vector<NamedCode> keys;
    // Letters and digits have their character codes as key codes: 'C' is 65 + 2 = 67.
    for (char c = 'A'; c <= 'Z'; ++c)
        keys.push_back({std::string(1, c), 65 + (c - 'A')});
    for (char c = '0'; c <= '9'; ++c)
        keys.push_back({std::string(1, c), 48 + (c - '0')});
    // F1 is 112, so the sum starts from 111: F12 gives 111 + 12 = 123.
    for (int i = 1; i <= 12; ++i)
        keys.push_back({"F" + std::to_string(i), 111 + i});
    for (int i = 0; i <= 9; ++i)
        keys.push_back({"NUM " + std::to_string(i), 96 + i});
    // Keys outside the regular runs are listed singly. These 28, with 26 letters, 10 digits, 12
    // function keys and 10 pad digits, make the 86 that the first test expects.
    const std::vector<NamedCode> others = {
        {"UP", 38},       {"LEFT", 37},        {"DOWN", 40},       {"RIGHT", 39},     {"INSERT", 45},
        {"BACKSPACE", 8}, {"HOME", 36},        {"END", 35},        {"SPACE", 32},     {"DELETE", 46},
        {"NUMPLUS", 107}, {"NUMSUB", 109},     {"TAB", 9},         {"NUM DECIMAL", 110}, {"NUM DIVIDE", 111},
        {"NUMMULT", 106}, {"PGUP", 33},        {"PGDOWN", 34},     {".", 190},        {",", 188},
        {"=", 187},       {"-", 189},          {";", 186},         {"/", 191},        {"#", 192},
        {"[", 219},       {"\\", 220},         {"]", 221},
    };
    keys.insert(keys.end(), others.begin(), others.end());
    return keys;
}

} // namespace

TEST(KeyTableTest, EveryStoredKeyNameMapsToItsCodeAndToAToolkitKeyAndBack)
{
    const std::vector<NamedCode> keys = storedKeyNames();
    ASSERT_EQ(keys.size(), 86u);
    // A set drops repeats, so it ends up smaller than the list as soon as two codes give one
    // toolkit key, as "7" and "NUM 7" would without the keypad flag.
    std::set<int> toolkitKeys;
    for (const NamedCode& key : keys) {
        SCOPED_TRACE(key.name);
        EXPECT_EQ(KeyTable::codeOf(key.name), key.code);
        EXPECT_EQ(KeyTable::keyCodeOf(key.name), key.code);
        EXPECT_EQ(KeyTable::nameOf(key.code), key.name);
        const int toolkitKey = KeyTable::toolkitKeyOf(key.code);
        EXPECT_NE(toolkitKey, 0);
        EXPECT_EQ(KeyTable::codeOfToolkitKey(toolkitKey), key.code);
        toolkitKeys.insert(toolkitKey);
    }
    EXPECT_EQ(toolkitKeys.size(), keys.size()) << "two codes share a toolkit key";
}

TEST(KeyTableTest, ModifiersHaveHotKeyNamesButAreNoKeysOfTheirOwn)
{
    const struct {
        const char* name;
        int code;
    } kModifiers[] = {{"SHIFT", 16}, {"CTRL", 17}, {"ALT", 18}};
    for (const auto& modifier : kModifiers) {
        SCOPED_TRACE(modifier.name);
        EXPECT_EQ(KeyTable::codeOf(modifier.name), modifier.code);
        EXPECT_EQ(KeyTable::nameOf(modifier.code), modifier.name);
        // codeOf finds a modifier's name but keyCodeOf does not, so a lookup for the key of a
        // hot-key text cannot return Ctrl, Alt or Shift.
        EXPECT_EQ(KeyTable::keyCodeOf(modifier.name), 0);
        EXPECT_EQ(KeyTable::codeOfToolkitKey(KeyTable::toolkitKeyOf(modifier.code)), modifier.code);
    }
    // The 86 keys and the 3 modifiers.
    EXPECT_EQ(KeyTable::keys().size(), 89u);
}

TEST(KeyTableTest, NamesAreExactAndUnknownCodesHaveNone)
{
    // Near misses of real names: another case, a missing blank, a longer word, a function key past
    // F12. "ENTER" has a code constant but no entry in the table.
    for (const char* name : {"", "a", "Shift", "Control", "num 0", "NUM0", "F13", "ENTER"})
        EXPECT_EQ(KeyTable::codeOf(name), 0) << name;
    // 13 and 27 are Enter and Escape, which the table leaves unnamed; 124 is one past F12.
    for (int code : {0, 13, 27, 124, 255})
        EXPECT_EQ(KeyTable::nameOf(code), "") << code;
    EXPECT_EQ(KeyTable::toolkitKeyOf(13), 0);
    EXPECT_EQ(KeyTable::codeOfToolkitKey(0), 0);
}

// A hot-key text is the modifier names and the key name joined by "+"; it is
// read back by splitting at "+" and testing for the modifier names, so no key
// name may hold a "+", outer blanks or a modifier's name.
TEST(KeyTableTest, KeyNamesSurviveTheHotKeyText)
{
    for (const KeyTable::Key& key : KeyTable::keys()) {
        if (key.modifier)
            continue;
        const std::string name = key.name;
        SCOPED_TRACE(name);
        EXPECT_EQ(name.find('+'), std::string::npos);
        EXPECT_NE(name.front(), ' ');
        EXPECT_NE(name.back(), ' ');
        // Looks for the modifier anywhere in the name, which is stricter than comparing whole
        // names.
        for (const char* modifier : {"CTRL", "ALT", "SHIFT"})
            EXPECT_EQ(name.find(modifier), std::string::npos);
    }
}
