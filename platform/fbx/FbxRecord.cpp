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
    return const_cast<FbxRecord*>(static_cast<const FbxRecord*>(this)->child(childName));
}

bool FbxRecord::operator==(const FbxRecord& other) const
{
    return name == other.name && values == other.values && hasChildList == other.hasChildList &&
           children == other.children;
}

} // namespace platform::fbx
