/*
 * Checks that numbers keep their type and bits when FbxWriter writes them as ASCII and FbxReader
 * reads them back. One helper sends values through both, and a second compares awkward doubles and
 * floats bit by bit, as scalars and as arrays; it runs once under the current locale and once
 * under one with a decimal comma. The other tests cover long lists, which the reader keeps as an
 * FbxScalarRun: they must give the same values, types and refusals as short records do.
 * Comparisons go through bit_cast where plain equality would miss the sign of zero.
 */
#include "platform/fbx/FbxReader.h"
#include "platform/fbx/FbxScalarRun.h"
#include "platform/fbx/FbxWriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using platform::fbx::FbxDocument;
using platform::fbx::FbxError;
using platform::fbx::FbxForm;
using platform::fbx::FbxReader;
using platform::fbx::FbxRecord;
using platform::fbx::FbxScalarRun;
using platform::fbx::FbxValue;
using platform::fbx::FbxValueType;
using platform::fbx::FbxWriter;

namespace {

// These are values that careless printing or parsing would change: negative zero, the smallest
// subnormal and smallest normal doubles, both extremes and both infinities. 9007199254740993 is
// 2^53 + 1, which a double cannot hold, so the literal itself is already rounded to
// 9007199254740992 and that is what must come back.
const std::vector<double> kAwkwardDoubles = {
    0.1, -0.0, 1.0 / 3, 2.0 / 3, 1e-300, 5e-324, 2.2250738585072014e-308, std::numeric_limits<double>::max(),
    -std::numeric_limits<double>::max(), 123456789012345678.0, 0.30000000000000004, 1.0, -2.0, 9007199254740993.0,
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
// 16777217 is 2^24 + 1 and rounds to 16777216 as a float. 1e-45f is the smallest subnormal, and
// 3.4028235e38f the largest finite float.
const std::vector<float> kAwkwardFloats = {0.1f, -0.0f, 1.0f / 3, 16777217.0f, 1e-45f, 3.4028235e38f, 1.17549435e-38f,
                                           0.2f, 7.0f};

// Writes the numbers as scalars, one record each, to the ASCII form and
// reads them back.
std::vector<FbxRecord> throughAscii(const std::vector<FbxValue>& values)
{
    FbxDocument document;
    document.form = FbxForm::Ascii;
    for (const FbxValue& value : values)
        document.records.push_back(FbxRecord("N", {value}));
    std::string text;
    FbxError error;
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one. After a failure the result may be short, so callers check its
    // size before indexing.
    EXPECT_TRUE(FbxWriter::writeBytes(document, text, error)) << error.message;
    FbxDocument back;
    EXPECT_TRUE(FbxReader::readBytes(text, "numbers.fbx", back, error)) << error.message << "\n" << text;
    return back.records;
}

// An ASSERT in here leaves this function alone, not the test that called it, so nothing that
// relies on its success should follow the call.
void expectBitExactThroughAscii()
{
    // Doubles go in first and floats after them, and the checks below depend on that order.
    std::vector<FbxValue> values;
    for (double number : kAwkwardDoubles)
        values.push_back(FbxValue::float64(number));
    for (float number : kAwkwardFloats)
        values.push_back(FbxValue::float32(number));
    const std::vector<FbxRecord> back = throughAscii(values);
    ASSERT_EQ(back.size(), values.size());
    for (std::size_t i = 0; i < kAwkwardDoubles.size(); ++i) {
        ASSERT_EQ(back[i].values.size(), 1u);
        // Equality would let -0.0 come back as 0.0, so the 64 bits are compared.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*back[i].values[0].number()),
                  std::bit_cast<std::uint64_t>(kAwkwardDoubles[i]))
            << kAwkwardDoubles[i];
    }
    for (std::size_t i = 0; i < kAwkwardFloats.size(); ++i) {
        // Float i lies behind all the doubles: with 16 of them, the first float is record 16.
        const FbxValue& value = back[kAwkwardDoubles.size() + i].values.at(0);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*value.float32Value()), std::bit_cast<std::uint32_t>(kAwkwardFloats[i]))
            << kAwkwardFloats[i];
    }
    // Arrays too.
    const std::vector<FbxRecord> arrays =
        throughAscii({FbxValue::float64Array(kAwkwardDoubles), FbxValue::float32Array(kAwkwardFloats)});
    ASSERT_EQ(arrays.size(), 2u);
    EXPECT_EQ(arrays[0].values, std::vector<FbxValue>{FbxValue::float64Array(kAwkwardDoubles)});
    // A float array comes back from ASCII as doubles, since the text does not tell the two apart.
    // Narrowing each item must restore the bits of the original float.
    const std::vector<double>& floats = arrays[1].values.at(0).float64Array();
    ASSERT_EQ(floats.size(), kAwkwardFloats.size());
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(floats[i])),
                  std::bit_cast<std::uint32_t>(kAwkwardFloats[i]));
}

// Switches LC_ALL to a comma-decimal locale for its lifetime, if one is
// installed.
class CommaDecimalLocale {
public:
    CommaDecimalLocale()
    {
        // A later setlocale call may overwrite the text this pointer leads to, so the name is
        // copied at once. A null locale only asks and changes nothing.
        m_old = std::setlocale(LC_ALL, nullptr);
        // A name that is not installed gives null and leaves the locale as it was. The separator
        // is checked as well, since being accepted does not prove that a locale uses a comma.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"})
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
                m_active = true;
                return;
            }
        // A name may have been accepted and then failed the comma check, which leaves it set, so
        // the old locale is put back here.
        std::setlocale(LC_ALL, m_old.c_str());
    }
    // The locale belongs to the whole process, so it must be restored before other tests run. This
    // also happens when the test skips or stops early.
    ~CommaDecimalLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    bool active() const { return m_active; }

private:
    std::string m_old;
    bool m_active = false;
};

} // namespace

TEST(FbxNumbers, DoublesAndFloatsRoundTripBitExactThroughAscii)
{
    expectBitExactThroughAscii();
}

TEST(FbxNumbers, RoundTripBitExactUnderACommaDecimalLocale)
{
    // Must be alive while the values are written and read. The comma also separates list items, so
    // a 0.5 printed as "0,5" would read back as two values.
    CommaDecimalLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no comma-decimal locale is installed";
    expectBitExactThroughAscii();
}

TEST(FbxNumbers, DoublesAlwaysReadBackAsDoubles)
{
    // A whole double keeps a ".0", so it does not come back an integer.
    const std::vector<FbxRecord> back = throughAscii({FbxValue::float64(3.0), FbxValue::float64(1e21)});
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].values, std::vector<FbxValue>{FbxValue::float64(3.0)});
    // 1e21 is whole too but lies beyond 64-bit integers, and it must come back as a double like
    // the 3.0.
    EXPECT_EQ(back[1].values, std::vector<FbxValue>{FbxValue::float64(1e21)});
}

// A long list of letters and numbers, as a curve's keys are, is kept as a
// run of scalars and reads its texts repeated from key to key as it reads
// them the first time; the run says whether all its numbers are finite, so
// that a check of them may be skipped only when they are.
TEST(FbxNumbers, ALongListReadsRepeatedTextsBitExactAndTellsWhetherAllAreFinite)
{
    // Twelve numbers, a letter before each and five repeats give 120 values, or 130 with the
    // infinity.
    constexpr int kRepeats = 5;
    const double infinity = std::numeric_limits<double>::infinity();
    for (const bool withInfinity : {false, true}) {
        std::vector<double> numbers = {0.0, 1.0 / 3, -0.0, 0.25, 0.75, 1.5, 0.1, 123456789012345678.0, 5e-324,
                                       0.30000000000000004, 2.0 / 3, 1e21};
        if (withInfinity)
            numbers.push_back(-infinity);
        std::vector<FbxValue> values;
        for (int repeat = 0; repeat < kRepeats; ++repeat)
            for (double number : numbers) {
                // The letters keep the list mixed. Numbers alone would read as one array, as they
                // do in expectBitExactThroughAscii, and not as a run of scalars.
                values.push_back(FbxValue::booleanByte('a'));
                values.push_back(FbxValue::float64(number));
            }
        FbxDocument document;
        document.form = FbxForm::Ascii;
        document.records.push_back(FbxRecord("Key", values));
        std::string text;
        FbxError error;
        ASSERT_TRUE(FbxWriter::writeBytes(document, text, error)) << error.message;
        FbxDocument back;
        ASSERT_TRUE(FbxReader::readBytes(text, "keys.fbx", back, error)) << error.message;
        ASSERT_EQ(back.records.size(), 1u);
        // The cast gives null both when nothing is held and when it is of another type, so the
        // assertion must come before run is used.
        const auto* run = dynamic_cast<const FbxScalarRun*>(back.records[0].madeValues.get());
        ASSERT_NE(run, nullptr) << "a long list is kept as a run";
        EXPECT_EQ(run->allFinite(), !withInfinity);
        const std::vector<FbxValue> read = back.records[0].allValues();
        ASSERT_EQ(read.size(), values.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            // The type is settled first because it decides which accessor may be dereferenced
            // below.
            ASSERT_EQ(read[i].type(), values[i].type()) << i;
            if (values[i].type() == FbxValueType::Float64)
                EXPECT_EQ(std::bit_cast<std::uint64_t>(*read[i].number()),
                          std::bit_cast<std::uint64_t>(*values[i].number()))
                    << i << ": " << *values[i].number();
            else
                EXPECT_EQ(read[i].booleanByte(), values[i].booleanByte()) << i;
        }
    }
}

// A long list reads each token as a short record's single value reads it:
// the same type and bits, or the same refusal.
TEST(FbxNumbers, ALongListReadsEachTokenAsAShortRecordDoes)
{
    constexpr int kPairs = 40; // a letter and the token each: a long list
    // Tokens stand on both sides of a rule: 2147483647 fits 32 bits and -2147483649 does not, and
    // twenty nines are too large for an integer while the same digits with ".5" make a double. No
    // outcome is listed, because the test asks only that both ways of reading agree.
    const char* const tokens[] = {"0",        "-0",      "007",       "12",      "-2147483649", "2147483647",
                                  "+1",       "+-1",     "++1",       "+2.5",    "1e5",         "1E-5",
                                  "5.",       ".5",      "-.5",       "0.0",     "-0.0",        "inf",
                                  "-inf",     "nan",     "12-3",      "1.5x",    "0x10",        "-",
                                  "99999999999999999999", "99999999999999999999.5", "1e999",  "-1e999",
                                  "0.3333333333333333",   "4.9406564584124654e-324"};
    for (const char* token : tokens) {
        // Both texts open with the same version record, so the record under test is the last one
        // and is reached with back().
        std::string longList = "; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 6100\n}\nK: ";
        for (int i = 0; i < kPairs; ++i)
            longList += std::string(i > 0 ? ", " : "") + "a, " + token;
        longList += "\n";
        const std::string shortRecord =
            std::string("; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 6100\n}\nS: ") + token + "\n";
        FbxDocument longRead;
        FbxDocument shortRead;
        FbxError longError;
        FbxError shortError;
        const bool longOk = FbxReader::readBytes(longList, "long.fbx", longRead, longError);
        const bool shortOk = FbxReader::readBytes(shortRecord, "short.fbx", shortRead, shortError);
        ASSERT_EQ(longOk, shortOk) << token << ": " << longError.message << " / " << shortError.message;
        if (!shortOk) {
            // Codes are compared and not messages, since the messages name different files.
            EXPECT_EQ(longError.code, shortError.code) << token;
            continue;
        }
        const FbxValue& single = shortRead.records.back().values.at(0);
        const std::vector<FbxValue> values = longRead.records.back().allValues();
        ASSERT_EQ(values.size(), static_cast<std::size_t>(2 * kPairs)) << token;
        // Letters sit at even places and the token at odd ones, so the walk starts at 1 and steps
        // by 2.
        for (std::size_t i = 1; i < values.size(); i += 2) {
            // The ASCII form has one integer type per width; a long list
            // keeps each as its width needs, as a single value does.
            EXPECT_EQ(values[i].type(), single.type()) << token;
            // Comparing bits also lets "nan" be checked if it is accepted, as a NaN never equals
            // itself.
            if (single.type() == FbxValueType::Float64)
                EXPECT_EQ(std::bit_cast<std::uint64_t>(*values[i].number()),
                          std::bit_cast<std::uint64_t>(*single.number()))
                    << token;
            else
                EXPECT_EQ(values[i].integer(), single.integer()) << token;
        }
    }
}
