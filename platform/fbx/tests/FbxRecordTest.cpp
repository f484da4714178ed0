#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::fbx::FbxDocument;
using platform::fbx::FbxError;
using platform::fbx::FbxForm;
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
