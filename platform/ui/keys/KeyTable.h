#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

// Windows virtual-key codes: the numbers that keyboard profiles, hot keys and
// accelerator tables store. Ranges are given by their ends; the codes
// between follow in order ("B" is kA + 1, "NUM 3" is kNumpad0 + 3).
namespace VirtualKeys {
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kShift = 16;
inline constexpr int kControl = 17;
inline constexpr int kAlt = 18;
inline constexpr int kCapsLock = 20;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kPageUp = 33;
inline constexpr int kPageDown = 34;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kInsert = 45;
inline constexpr int kDelete = 46;
inline constexpr int k0 = 48;
inline constexpr int k9 = 57;
inline constexpr int kA = 65;
inline constexpr int kZ = 90;
inline constexpr int kNumpad0 = 96;
inline constexpr int kNumpad9 = 105;
inline constexpr int kMultiply = 106;
inline constexpr int kAdd = 107;
inline constexpr int kSubtract = 109;
inline constexpr int kDecimal = 110;
inline constexpr int kDivide = 111;
inline constexpr int kF1 = 112;
inline constexpr int kF12 = 123;
inline constexpr int kNumLock = 144;
inline constexpr int kSemicolon = 186;
inline constexpr int kEquals = 187;
inline constexpr int kComma = 188;
inline constexpr int kMinus = 189;
inline constexpr int kPeriod = 190;
inline constexpr int kSlash = 191;
inline constexpr int kHash = 192;
inline constexpr int kLeftBracket = 219;
inline constexpr int kBackslash = 220;
inline constexpr int kRightBracket = 221;
} // namespace VirtualKeys

// The suite's one table of keys: each virtual-key code the programs store,
// its one English name and the toolkit's key for it. Key names are the
// upper-case texts keyboard profiles store ("A", "NUM 0", "PGUP"); the
// modifiers are named "CTRL", "ALT" and "SHIFT", so a hot-key text joined
// from these names with "+" splits back into its modifiers and its key.
class KeyTable {
public:
    struct Key {
        int code;
        const char* name;
        bool modifier; // Ctrl, Alt or Shift
    };

    // Every named code, in code order.
    static const std::vector<Key>& keys();
    // The name of a code, or an empty text.
    static std::string nameOf(int code);
    // The name of a key as a hot key records it, with or without the
    // extended-key flag. The keyboard's navigation keys share their scan
    // codes with the numeric pad, and the pad's divide key with "/": only
    // their extended form is the key itself, the plain form names the key
    // it shares with ("HOME" plain is "NUM 7"; "NUM DIVIDE" plain is "/").
    static std::string nameOf(int code, bool extended);
    // True for a key whose scan code it shares with a key of the numeric
    // pad (or, for "NUM DIVIDE", with "/"), so that only the extended-key
    // flag tells the two apart ("HOME", not "NUM 7").
    static bool isExtended(int code);
    // The key a shared scan code means without the extended-key flag
    // ("HOME" gives "NUM 7"); any other code stays as it is.
    static int plainKeyOf(int code);
    // The code of a name (exact, case-sensitive), modifiers included; 0 when
    // no key has that name.
    static int codeOf(std::string_view name);
    // The code of a key name, modifiers excluded; 0 otherwise.
    static int keyCodeOf(std::string_view name);

    // The toolkit's number for the key of a code (its key code, with its
    // keypad flag for the keys of the numeric pad); 0 when the code has none.
    static int toolkitKeyOf(int code);
    // The code of a toolkit key number; 0 when it is none of the table's.
    static int codeOfToolkitKey(int toolkitKey);
};

} // namespace platform::ui
