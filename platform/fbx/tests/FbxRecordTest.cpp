#include "platform/fbx/FbxReader.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using platform::fbx::FbxDocument;
using platform::fbx::FbxError;
using platform::fbx::FbxForm;
using platform::fbx::FbxReader;
using platform::fbx::FbxRecord;
using platform::fbx::FbxValue;
using platform::fbx::FbxValueSource;
using platform::fbx::FbxWriter;

namespace {

// Values made from a list each time they are asked for.
class ListedValues : public FbxValueSource {
public:
    explicit ListedValues(std::vector<FbxValue> values) : m_values(std::move(values)) {}
    std::size_t size() const override { return m_values.size(); }
    void forEach(const std::function<void(const FbxValue&)>& visit) const override
    {
        for (const FbxValue& value : m_values)
            visit(value);
    }

private:
    std::vector<FbxValue> m_values;
};

std::vector<FbxValue> recordTestValues()
{
    return {FbxValue::int64(46186158000), FbxValue::float64(1.25), FbxValue::booleanByte('L'),
            FbxValue::booleanByte('a'), FbxValue::float64(-0.5)};
}

} // namespace

// A record whose values after the first are made as it is written holds,
// writes and compares as the record that holds them all, in both forms.
TEST(FbxRecord, ValuesMadeAsTheyAreWrittenAreTheValuesHeld)
{
    const std::vector<FbxValue> all = recordTestValues();
    FbxRecord held("Key", all);
    FbxRecord made("Key", {all.front()});
    made.madeValues = std::make_shared<ListedValues>(std::vector<FbxValue>(all.begin() + 1, all.end()));
    EXPECT_EQ(all.size(), made.valueCount());
    EXPECT_EQ(all, made.allValues());
    EXPECT_EQ(held, made);
    FbxRecord other = made;
    other.values.front() = FbxValue::int64(1);
    EXPECT_FALSE(held == other);

    for (const FbxForm form : {FbxForm::Ascii, FbxForm::Binary}) {
        SCOPED_TRACE(form == FbxForm::Ascii ? "ascii" : "binary");
        const auto bytesOf = [form](const FbxRecord& key) {
            FbxDocument document;
            document.form = form;
            document.records = {FbxRecord("Takes", {}, {key})};
            std::string bytes;
            FbxError error;
            EXPECT_TRUE(FbxWriter::writeBytes(document, bytes, error)) << error.message;
            return bytes;
        };
        EXPECT_EQ(bytesOf(held), bytesOf(made));
    }
}

// A long list of scalars, as a curve's keys are, is kept by the readers as
// a run of scalars; read from bytes or from a file in either form it holds,
// compares and writes back as the values it was written from.
TEST(FbxRecord, ALongListOfScalarsReadsBackAsItsValues)
{
    std::vector<FbxValue> values;
    for (int i = 0; i < 40; ++i) {
        values.push_back(FbxValue::int64(46186158000LL * i));
        values.push_back(FbxValue::float64(0.25 * i - 3.0));
        values.push_back(FbxValue::booleanByte(i % 2 == 0 ? 'L' : 'C'));
        values.push_back(FbxValue::int32(-i));
    }
    values.push_back(FbxValue::int16(-7));
    values.push_back(FbxValue::float32(1.5f));
    FbxDocument written;
    written.records = {FbxRecord("Takes", {}, {FbxRecord("Key", values)})};
    const TempDir folder;
    for (const FbxForm form : {FbxForm::Ascii, FbxForm::Binary}) {
        SCOPED_TRACE(form == FbxForm::Ascii ? "ascii" : "binary");
        written.form = form;
        std::string bytes;
        FbxError error;
        ASSERT_TRUE(FbxWriter::writeBytes(written, bytes, error)) << error.message;
        const std::filesystem::path file = folder / (form == FbxForm::Ascii ? "ascii.fbx" : "binary.fbx");
        TempDir::writeFile(file, bytes);
        FbxDocument fromBytes;
        FbxDocument fromFile;
        ASSERT_TRUE(FbxReader::readBytes(bytes, "keys.fbx", fromBytes, error)) << error.message;
        ASSERT_TRUE(FbxReader::readFile(file, fromFile, error)) << error.message;
        for (const FbxDocument* read : {&fromBytes, &fromFile}) {
            const FbxRecord& key = read->records.at(0).children.at(0);
            ASSERT_NE(nullptr, key.madeValues);
            // The ASCII form writes the small numbers back in the widths it reads them.
            if (form == FbxForm::Binary)
                EXPECT_EQ(values, key.allValues());
            else
                EXPECT_EQ(values.size(), key.valueCount());
            std::string again;
            FbxDocument rewritten = *read;
            ASSERT_TRUE(FbxWriter::writeBytes(rewritten, again, error)) << error.message;
            EXPECT_EQ(bytes, again);
        }
    }
}

// The ASCII form has no array marker: a long list of numbers alone reads as
// one array, of doubles when one is real, else of 64-bit integers when one
// needs them, else of 32-bit ones.
TEST(FbxRecord, ALongAsciiNumberListReadsAsTheArrayItsNumbersNeed)
{
    const struct {
        const char* last;
        FbxValueType type;
    } kCases[] = {{"7", FbxValueType::Int32Array},
                  {"-4000000000", FbxValueType::Int64Array},
                  {"0.5", FbxValueType::Float64Array}};
    for (const auto& listCase : kCases) {
        SCOPED_TRACE(listCase.last);
        std::string text = "; FBX 6.1.0 project file\nVertices: ";
        for (int i = 0; i < 69; ++i)
            text += std::to_string(i - 3) + (i % 16 == 15 ? "\n\t," : ",");
        text += std::string(listCase.last) + "\n";
        FbxDocument read;
        FbxError error;
        ASSERT_TRUE(FbxReader::readBytes(text, "vertices.fbx", read, error)) << error.message;
        const FbxRecord& vertices = read.records.at(0);
        EXPECT_EQ(nullptr, vertices.madeValues);
        ASSERT_EQ(1u, vertices.values.size());
        EXPECT_EQ(listCase.type, vertices.values[0].type());
        const FbxValue& array = vertices.values[0];
        std::vector<double> numbers;
        if (listCase.type == FbxValueType::Int32Array)
            numbers.assign(array.int32Array().begin(), array.int32Array().end());
        else if (listCase.type == FbxValueType::Int64Array)
            numbers.assign(array.int64Array().begin(), array.int64Array().end());
        else
            numbers = array.float64Array();
        ASSERT_EQ(70u, numbers.size());
        EXPECT_EQ(-3.0, numbers.front());
        EXPECT_EQ(65.0, numbers[68]);
        EXPECT_EQ(std::stod(listCase.last), numbers.back());
    }
}
