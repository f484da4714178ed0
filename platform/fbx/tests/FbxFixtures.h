/*
 * Loads stored FBX files as raw bytes and builds, in memory, document trees to hold against what a
 * reader gives. The tree functions return a fresh FbxDocument by value with its form, version and
 * records set, so a caller may change its copy without touching another test's. They share two
 * helpers for facts that a plain record or value would not show: a child list that exists without
 * children, and a letter kept as a byte. The binary trees spell out stored value types and array
 * encodings, while the ASCII trees carry the types that a number's text leads to, so like records
 * can differ between them.
 */
#pragma once

// The fixtures of tests/data as the trees they hold, written out by hand.
#include "platform/fbx/FbxDocument.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fbxfixtures {

using platform::fbx::FbxArrayEncoding;
using platform::fbx::FbxDocument;
using platform::fbx::FbxForm;
using platform::fbx::FbxRecord;
using platform::fbx::FbxValue;

// The directory comes from the build as KESTROVA_TEST_DATA_DIR, so callers pass a bare file name
// such as "binary61.fbx". The bytes come back unparsed, and a test may cut or patch them before
// reading.
inline std::string fixtureBytes(const std::string& name)
{
    return TempDir::readFile(std::string(KESTROVA_TEST_DATA_DIR) + "/" + name);
}

// A record whose child list is there but empty.
inline FbxRecord withEmptyList(FbxRecord record)
{
    // The record was taken by value, so the flag lands on a copy and the call can stand inside an
    // initializer list. Without the flag, the "Empty" and "Bare" records below would differ in
    // nothing but their names.
    record.hasChildList = true;
    return record;
}

// Letters have no value type of their own here: 'Y' becomes a boolean byte of 89, the same type as
// the plain 1 beside it in the Scalars record.
inline FbxValue letter(char c) { return FbxValue::booleanByte(static_cast<std::uint8_t>(c)); }

inline FbxDocument binary61Tree()
{
    const auto zip = FbxArrayEncoding::Zlib;
    std::vector<std::int32_t> ints;
    // Gives a hundred integers from -50 to 49, so the compressed array holds both signs.
    for (int i = -50; i < 50; ++i)
        ints.push_back(i);
    std::vector<std::int64_t> longs;
    std::vector<float> floats;
    std::vector<double> doubles;
    // The LL suffix makes the product 64-bit before it can overflow. From i = 3 the values no
    // longer fit 32 bits (3000000021), and the last is 39000000273.
    for (int i = 0; i < 40; ++i)
        longs.push_back(i * 1000000007LL);
    // Quarters are exact in a float, from 0 to 15.75. Most sevenths are not exact in a double, so
    // they fill the low bits and a value passed through a narrower type would come back changed.
    for (int i = 0; i < 64; ++i) {
        floats.push_back(static_cast<float>(i) * 0.25f);
        doubles.push_back(i / 7.0);
    }
    FbxDocument document;
    document.form = FbxForm::Binary;
    document.version = 6100;
    // Array types appear both raw and zlib-compressed, so the two storage paths are held to the
    // same value types. The raw value is given its length of 3 because it starts with a zero byte,
    // which would otherwise end the string at once. Nested puts an empty child list at the third
    // level, where a mistake in closing lists would shift the records that follow.
    document.records = {
        FbxRecord("FBXHeaderExtension", {},
                  {FbxRecord("FBXHeaderVersion", {FbxValue::int32(1003)}),
                   FbxRecord("FBXVersion", {FbxValue::int32(6100)}),
                   FbxRecord("Creator", {FbxValue::string("kestrova fixture")})}),
        FbxRecord("Scalars", {letter('Y'), FbxValue::booleanByte(1), FbxValue::int16(-1234), FbxValue::int32(-100000),
                              FbxValue::int64(5000000000LL), FbxValue::float32(0.1f), FbxValue::float64(-2.5e-300),
                              FbxValue::string("Model::Hips"), FbxValue::raw(std::string("\x00\x01\xff", 3)),
                              FbxValue::string("")}),
        FbxRecord("Arrays", {},
                  {FbxRecord("RawBools", {FbxValue::booleanArray({1, 0, 1})}),
                   FbxRecord("RawInts", {FbxValue::int32Array({1, -2, 3})}),
                   FbxRecord("RawLongs", {FbxValue::int64Array({1LL << 40, -1})}),
                   FbxRecord("RawFloats", {FbxValue::float32Array({0.5f, -0.25f})}),
                   FbxRecord("RawDoubles", {FbxValue::float64Array({1.0 / 3, 2.0})}),
                   FbxRecord("ZipBools", {FbxValue::booleanArray({0, 1, 1, 0}, zip)}),
                   FbxRecord("ZipInts", {FbxValue::int32Array(ints, zip)}),
                   FbxRecord("ZipLongs", {FbxValue::int64Array(longs, zip)}),
                   FbxRecord("ZipFloats", {FbxValue::float32Array(floats, zip)}),
                   FbxRecord("ZipDoubles", {FbxValue::float64Array(doubles, zip)}),
                   FbxRecord("EmptyArray", {FbxValue::float64Array({})})}),
        FbxRecord("Nested", {FbxValue::int32(1)},
                  {FbxRecord("Level2", {FbxValue::string("deep")}, {withEmptyList(FbxRecord("Level3"))})}),
        withEmptyList(FbxRecord("Empty")),
        FbxRecord("Bare"),
    };
    return document;
}

inline FbxDocument binary50Tree()
{
    FbxDocument document;
    document.form = FbxForm::Binary;
    document.version = 5000;
    // The first item of Key is a 64-bit zero, since a binary file states the width of its
    // integers. The same key in the ASCII trees starts with a 32-bit zero, as text shows no width.
    document.records = {
        FbxRecord("FBXHeaderExtension", {},
                  {FbxRecord("FBXHeaderVersion", {FbxValue::int32(1002)}),
                   FbxRecord("FBXVersion", {FbxValue::int32(5000)})}),
        FbxRecord("Model", {FbxValue::string("Model::Hips"), FbxValue::string("Limb")},
                  {FbxRecord("Vertices", {FbxValue::float64Array({0.0, 1.5, -2.0, 1e10, 3.25, -0.125},
                                                                 FbxArrayEncoding::Zlib)}),
                   FbxRecord("Key", {FbxValue::int64(0), FbxValue::float64(1.5), letter('L'),
                                     FbxValue::int64(46186158000LL), FbxValue::float64(2.0), letter('C'),
                                     letter('n')})}),
    };
    return document;
}

inline FbxDocument ascii61Tree()
{
    FbxDocument document;
    document.form = FbxForm::Ascii;
    document.version = 6100;
    // Lists of several numbers are single arrays here, while lists mixed with strings or letters,
    // such as Property and Key, stay separate values. One wide item widens its whole array: Times
    // holds 0 and 46186158000, so both are 64-bit. Version, a lone number, is a scalar and not an
    // array of one.
    document.records = {
        FbxRecord("FBXHeaderExtension", {},
                  {FbxRecord("FBXHeaderVersion", {FbxValue::int32(1003)}),
                   FbxRecord("FBXVersion", {FbxValue::int32(6100)}),
                   FbxRecord("Creator", {FbxValue::string("kestrova fixture")})}),
        FbxRecord(
            "Objects", {},
            {FbxRecord(
                "Model", {FbxValue::string("Model::Hips"), FbxValue::string("Limb")},
                {FbxRecord("Version", {FbxValue::int32(232)}), FbxRecord("Shading", {letter('Y')}),
                 FbxRecord("Culling", {FbxValue::string("CullingOff")}),
                 FbxRecord("Property", {FbxValue::string("Lcl Translation"), FbxValue::string("Lcl Translation"),
                                        FbxValue::string("A+"), FbxValue::float64(0.5), FbxValue::float64(-1.25),
                                        FbxValue::float64(3.0)}),
                 FbxRecord("Big", {FbxValue::int64(5000000000LL)}),
                 FbxRecord("Vertices", {FbxValue::float64Array({1.0, -1.0, 0.25, 0.5, 0.75, 1.5, 2.0, 2.5, 3.0, 3.5,
                                                                4.0, 4.5, 5.0, 5.5, 6.0, 6.5, 7.0, 7.5, 8.0, 0.1})}),
                 FbxRecord("Indices", {FbxValue::int32Array({0, 1, 2, -4})}),
                 FbxRecord("Times", {FbxValue::int64Array({0, 46186158000LL})}), withEmptyList(FbxRecord("Empty")),
                 FbxRecord("NoValues"),
                 FbxRecord("Deep", {FbxValue::int32(1)},
                           {withEmptyList(FbxRecord("Deeper", {FbxValue::string("x")}))})})}),
        FbxRecord("Takes", {},
                  {FbxRecord("Current", {FbxValue::string("")}),
                   FbxRecord("Take", {FbxValue::string("kestrovaTake")},
                             {FbxRecord("Key", {FbxValue::int32(0), FbxValue::float64(1.5), letter('L'),
                                                FbxValue::int64(46186158000LL), FbxValue::float64(2.0), letter('C'),
                                                letter('n')})})}),
    };
    return document;
}

inline FbxDocument ascii50Tree()
{
    FbxDocument document;
    document.form = FbxForm::Ascii;
    document.version = 5000;
    // Numbers sit at the edges of their types: 5e-324 is the smallest positive double, and Pair
    // holds both ends of the 32-bit range, so it must stay a 32-bit array. The lower end is
    // written as a subtraction because 2147483648 does not fit an int literal. Flags mixes letters
    // with integers and so remains four scalars.
    document.records = {
        FbxRecord("Document", {},
                  {FbxRecord("Name", {FbxValue::string("walk")}), FbxRecord("Ratio", {FbxValue::float64(-0.000123)}),
                   FbxRecord("Huge", {FbxValue::float64(1e300)}), FbxRecord("Tiny", {FbxValue::float64(5e-324)}),
                   FbxRecord("Flags", {letter('T'), letter('F'), FbxValue::int32(1), FbxValue::int32(-7)}),
                   FbxRecord("Color", {FbxValue::float64Array({0.8, 0.25, 1.0})}),
                   FbxRecord("Pair", {FbxValue::int32Array({2147483647, -2147483647 - 1})})}),
        FbxRecord("Model", {FbxValue::string("Model::Hips"), FbxValue::string("Limb")},
                  {FbxRecord("Vertices", {FbxValue::float64Array({0.0, 1.5, -2.0, 1e10, 3.25, -0.125})}),
                   FbxRecord("Key", {FbxValue::int32(0), FbxValue::float64(1.5), letter('L'),
                                     FbxValue::int64(46186158000LL), FbxValue::float64(2.0), letter('C'),
                                     letter('n')}),
                   withEmptyList(FbxRecord("Empty"))}),
    };
    return document;
}

} // namespace fbxfixtures
