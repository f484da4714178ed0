/*
 * Translates between the scene's terms and the records that hold them, for both layouts. One group
 * of functions maps time modes, frame rates, model names and vector properties to what a file
 * stores, and back. The other finds, reads and replaces records: the property functions build on
 * fbxFindChild, which in turn compares texts through fbxTextValue. Nothing here keeps state, and a
 * failed search or conversion is told by a null pointer, an empty optional or the Default mode, so
 * the caller decides whether that is an error.
 */
#include "platform/fbx/detail/FbxSceneRecords.h"

#include "platform/fbx/FbxScalarRun.h"
#include "platform/fbx/detail/FbxNumberText.h"

#include <cmath>

namespace platform::fbx::detail {

namespace {

// Every mode a file names by its own code or rate.
constexpr FbxTimeMode kFbxStoredTimeModes[] = {FbxTimeMode::Frames120, FbxTimeMode::Frames100, FbxTimeMode::Frames60,
                                               FbxTimeMode::Frames50,  FbxTimeMode::Frames48,  FbxTimeMode::Frames30,
                                               FbxTimeMode::Ntsc,      FbxTimeMode::Pal,       FbxTimeMode::Cinema};

} // namespace

// A new mode needs a case here and an entry in kFbxStoredTimeModes; without the entry,
// fbxTimeModeFromFile and fbxTimeModeFromFrameRate never return it.
std::int64_t fbxFileTimeMode(FbxTimeMode mode)
{
    switch (mode) {
    case FbxTimeMode::Frames120:
        return kFbxFileTimeMode120;
    case FbxTimeMode::Frames100:
        return kFbxFileTimeMode100;
    case FbxTimeMode::Frames48:
        return kFbxFileTimeMode48;
    case FbxTimeMode::Frames60:
        return kFbxFileTimeMode60;
    case FbxTimeMode::Frames50:
        return kFbxFileTimeMode50;
    case FbxTimeMode::Frames30:
        return kFbxFileTimeMode30;
    case FbxTimeMode::Ntsc:
        return kFbxFileTimeModeNtsc;
    case FbxTimeMode::Pal:
        return kFbxFileTimeModePal;
    case FbxTimeMode::Cinema:
        return kFbxFileTimeModeCinema;
    case FbxTimeMode::Default:
        break;
    }
    return kFbxFileTimeModeDefault;
}

std::string fbxShownNumber(double value)
{
    // 30.0 is shown as "30", while 29.97 goes on to appendFbxDouble. The limit keeps the cast
    // within the integer's range, and NaN and infinity fail the test.
    if (value == std::floor(value) && std::fabs(value) < kFbxExactWholeLimit)
        return std::to_string(static_cast<std::int64_t>(value));
    std::string text;
    appendFbxDouble(text, value);
    return text;
}

// Searches the stored modes through fbxFileTimeMode, so both directions rest on one table. Code 0
// and an unknown code both give Default; a caller that must tell them apart has to look at the
// code itself.
FbxTimeMode fbxTimeModeFromFile(std::int64_t code)
{
    for (FbxTimeMode mode : kFbxStoredTimeModes)
        if (fbxFileTimeMode(mode) == code)
            return mode;
    return FbxTimeMode::Default;
}

std::string fbxModelRecordName(std::string_view nodeName, FbxLayout layout)
{
    if (layout == FbxLayout::Fbx5)
        return std::string(nodeName);
    return std::string(kFbxModelPrefix) + std::string(nodeName);
}

std::string fbxNodeNameFromModel(std::string_view modelName, FbxLayout layout)
{
    // One prefix at most is removed: "Model::Model::Arm" becomes "Model::Arm". In the 5.x layout
    // the prefix is part of the name and stays.
    if (layout == FbxLayout::Fbx6 && modelName.substr(0, kFbxModelPrefix.size()) == kFbxModelPrefix)
        modelName.remove_prefix(kFbxModelPrefix.size());
    return std::string(modelName);
}

std::string_view fbxVectorPropertyName(FbxVectorProperty which)
{
    switch (which) {
    case FbxVectorProperty::LclTranslation:
        return "Lcl Translation";
    case FbxVectorProperty::LclRotation:
        return "Lcl Rotation";
    case FbxVectorProperty::RotationOffset:
        return "RotationOffset";
    case FbxVectorProperty::RotationPivot:
        return "RotationPivot";
    case FbxVectorProperty::PreRotation:
        return "PreRotation";
    case FbxVectorProperty::PostRotation:
        break;
    }
    return "PostRotation";
}

// The two local properties lose their "Lcl " in this layout, while the offset and the pivot share
// their names with 6.x. A caller must check for the empty result before using it as a record name.
std::string_view fbx5VectorRecordName(FbxVectorProperty which)
{
    switch (which) {
    case FbxVectorProperty::LclTranslation:
        return "Translation";
    case FbxVectorProperty::LclRotation:
        return "Rotation";
    case FbxVectorProperty::RotationOffset:
    case FbxVectorProperty::RotationPivot:
        return fbxVectorPropertyName(which);
    case FbxVectorProperty::PreRotation:
    case FbxVectorProperty::PostRotation:
        break;
    }
    return {};
}

std::string fbx5FrameRateText(FbxTimeMode mode)
{
    switch (mode) {
    case FbxTimeMode::Default:
        return {};
    case FbxTimeMode::Ntsc:
        // Written out because the cast below would cut the fraction off. For the text to be read
        // back as Ntsc, fbxFrameRate must give exactly the double that "29.97" parses to.
        return "29.97";
    case FbxTimeMode::Frames120:
    case FbxTimeMode::Frames100:
    case FbxTimeMode::Frames60:
    case FbxTimeMode::Frames50:
    case FbxTimeMode::Frames48:
    case FbxTimeMode::Frames30:
    case FbxTimeMode::Pal:
    case FbxTimeMode::Cinema:
        break;
    }
    return std::to_string(static_cast<int>(fbxFrameRate(mode)));
}

// The comparison is exact, without tolerance: 29.9701 does not match a rate of 29.97. If Default
// shares its rate with a stored mode, the stored mode is returned.
FbxTimeMode fbxTimeModeFromFrameRate(double rate)
{
    for (FbxTimeMode mode : kFbxStoredTimeModes)
        if (fbxFrameRate(mode) == rate)
            return mode;
    return FbxTimeMode::Default;
}

// The pointer refers to the text inside the record, so it must not outlive that value. Values held
// in madeValues are not looked at.
const std::string* fbxTextValue(const FbxRecord& record, std::size_t index)
{
    if (index >= record.values.size() || record.values[index].type() != FbxValueType::String)
        return nullptr;
    return &record.values[index].text();
}

// Gathers the numbers in order, first from the values the record holds and then from its made
// values. A single value that is no number voids the whole result, whereas an index past the end
// gives an empty list.
std::optional<std::vector<double>> fbxNumberValues(const FbxRecord& record, std::size_t from)
{
    std::vector<double> numbers;
    // Appends one value, be it a single number or an array, and returns false for a type that
    // holds no numbers, such as a string.
    auto take = [&numbers](const FbxValue& value) {
        if (const std::optional<double> number = value.number()) {
            numbers.push_back(*number);
            return true;
        }
        switch (value.type()) {
        case FbxValueType::BooleanArray:
            numbers.insert(numbers.end(), value.booleanArray().begin(), value.booleanArray().end());
            return true;
        case FbxValueType::Int32Array:
            numbers.insert(numbers.end(), value.int32Array().begin(), value.int32Array().end());
            return true;
        case FbxValueType::Int64Array:
            // Whole numbers beyond 2^53 may be rounded here, as a double cannot hold each of them.
            for (std::int64_t whole : value.int64Array())
                numbers.push_back(static_cast<double>(whole));
            return true;
        case FbxValueType::Float32Array:
            numbers.insert(numbers.end(), value.float32Array().begin(), value.float32Array().end());
            return true;
        case FbxValueType::Float64Array:
            numbers.insert(numbers.end(), value.float64Array().begin(), value.float64Array().end());
            return true;
        default:
            return false;
        }
    };
    for (std::size_t i = from; i < record.values.size(); ++i)
        if (!take(record.values[i]))
            return std::nullopt;
    if (!record.madeValues)
        return numbers;
    // Made values follow those held, counted on from them.
    std::size_t index = record.values.size();
    bool allNumbers = true;
    // A scalar run gives its numbers through a cursor, so this path needs no FbxValue for each and
    // no check of the type.
    if (const auto* run = dynamic_cast<const FbxScalarRun*>(record.madeValues.get())) {
        numbers.reserve(numbers.size() + run->size());
        // With 3 held values and from at 5, the index starts at 3, so the first two made values
        // are skipped and the third is taken.
        for (FbxScalarRun::Cursor cursor(*run); !cursor.atEnd(); cursor.next())
            if (index++ >= from)
                numbers.push_back(cursor.number());
    } else {
        record.madeValues->forEach([&](const FbxValue& value) {
            // The index is raised before allNumbers is tested, so skipped values are counted as
            // well. After the first value that is no number, the remaining ones are visited but
            // not converted.
            if (index++ >= from && allNumbers)
                allNumbers = take(value);
        });
    }
    if (!allNumbers)
        return std::nullopt;
    return numbers;
}

std::optional<std::size_t> fbxTopRecordIndex(const FbxDocument& document, std::string_view name)
{
    for (std::size_t i = 0; i < document.records.size(); ++i)
        if (document.records[i].name == name)
            return i;
    return std::nullopt;
}

// With a text given, children of the right name are passed over when their first value is another
// text or no text at all. This is how one Property is picked among many of the same record name.
const FbxRecord* fbxFindChild(const FbxRecord& record, std::string_view name, std::optional<std::string_view> text)
{
    for (const FbxRecord& child : record.children) {
        if (child.name != name)
            continue;
        if (!text)
            return &child;
        const std::string* first = fbxTextValue(child, 0);
        if (first && *first == *text)
            return &child;
    }
    return nullptr;
}

FbxRecord* fbxFindChild(FbxRecord& record, std::string_view name, std::optional<std::string_view> text)
{
    // Shares the search with the const overload. Casting the const away is allowed because the
    // record came in as non-const.
    return const_cast<FbxRecord*>(fbxFindChild(static_cast<const FbxRecord&>(record), name, text));
}

FbxRecord& fbxSetChild(FbxRecord& record, std::string_view name, std::vector<FbxValue> values)
{
    FbxRecord* child = fbxFindChild(record, name);
    if (!child) {
        record.hasChildList = true;
        record.children.emplace_back(std::string(name));
        child = &record.children.back();
    }
    // Only the values are replaced; records nested under an existing child stay as they are.
    child->values = std::move(values);
    return *child;
}

// Null means either that the owner has no Properties60 or that no property in it has this name.
const FbxRecord* fbxFindProperty(const FbxRecord& owner, std::string_view name)
{
    const FbxRecord* properties = fbxFindChild(owner, kFbxProperties60Name);
    return properties ? fbxFindChild(*properties, kFbxPropertyName, name) : nullptr;
}

// The record ends up as name, type and flags followed by the numbers: a vector of 1, 2, 3 makes
// six values, with the numbers at indexes 3 to 5.
void fbxSetProperty(FbxRecord& owner, std::string_view name, std::string_view type, std::string_view flags,
                    std::vector<FbxValue> numbers)
{
    FbxRecord* properties = fbxFindChild(owner, kFbxProperties60Name);
    if (!properties) {
        owner.hasChildList = true;
        owner.children.emplace_back(std::string(kFbxProperties60Name));
        properties = &owner.children.back();
        properties->hasChildList = true;
    }
    FbxRecord* property = fbxFindChild(*properties, kFbxPropertyName, name);
    std::vector<FbxValue> values;
    // The name needs no check, since the search matched it as text. If the type or flags are
    // missing or not text, the three leading values are rebuilt from the arguments.
    if (property && property->values.size() >= 3 && fbxTextValue(*property, 1) && fbxTextValue(*property, 2)) {
        // Copying just the first three drops the old numbers, however many there were.
        values.assign(property->values.begin(), property->values.begin() + 3);
    } else {
        values = {FbxValue::string(std::string(name)), FbxValue::string(std::string(type)),
                  FbxValue::string(std::string(flags))};
    }
    values.insert(values.end(), std::make_move_iterator(numbers.begin()), std::make_move_iterator(numbers.end()));
    if (property) {
        property->values = std::move(values);
        return;
    }
    // Set here as well, because a Properties60 that was found may not have had any children yet.
    properties->hasChildList = true;
    properties->children.emplace_back(std::string(kFbxPropertyName), std::move(values));
}

} // namespace platform::fbx::detail
