/*
 * Looks up child records by name and presents a record's two stores of values, the held list and
 * the made source, as one sequence. Held values come first in every walk, and comparison relies on
 * that order.
 */
#include "platform/fbx/FbxRecord.h"

namespace platform::fbx {

const FbxRecord* FbxRecord::child(std::string_view childName) const
{
    for (const FbxRecord& record : children)
        if (record.name == childName)
            return &record;
    return nullptr;
}

FbxRecord* FbxRecord::child(std::string_view childName)
{
    // Casting const away is sound here because this overload runs only on a non-const record.
    return const_cast<FbxRecord*>(static_cast<const FbxRecord*>(this)->child(childName));
}

void FbxRecord::forEachValue(const std::function<void(const FbxValue&)>& visit) const
{
    for (const FbxValue& value : values)
        visit(value);
    if (madeValues)
        madeValues->forEach(visit);
}

std::vector<FbxValue> FbxRecord::allValues() const
{
    if (!madeValues)
        return values;
    std::vector<FbxValue> all;
    all.reserve(valueCount());
    forEachValue([&all](const FbxValue& value) { all.push_back(value); });
    return all;
}

bool FbxRecord::operator==(const FbxRecord& other) const
{
    if (name != other.name || hasChildList != other.hasChildList || children != other.children)
        return false;
    // Two plain lists compare without copies. Otherwise both sides are flattened, so 64 held
    // values equal the same 64 behind a source.
    if (!madeValues && !other.madeValues)
        return values == other.values;
    return allValues() == other.allValues();
}

} // namespace platform::fbx
