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
