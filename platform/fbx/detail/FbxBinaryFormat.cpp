/*
 * Maps a type code to the bytes one element takes, an array's code counting a single element;
 * codes of no fixed size, such as strings and raw bytes, and unknown codes give 0.
 */
#include "platform/fbx/detail/FbxBinaryFormat.h"

#include "platform/fbx/FbxValue.h"

namespace platform::fbx::detail {

std::size_t fbxElementSize(char typeCode)
{
    switch (static_cast<FbxValueType>(typeCode)) {
    case FbxValueType::Boolean:
    case FbxValueType::BooleanArray:
        return 1;
    case FbxValueType::Int16:
        return 2;
    case FbxValueType::Int32:
    case FbxValueType::Float32:
    case FbxValueType::Int32Array:
    case FbxValueType::Float32Array:
        return 4;
    case FbxValueType::Int64:
    case FbxValueType::Float64:
    case FbxValueType::Int64Array:
    case FbxValueType::Float64Array:
        return 8;
    default:
        return 0;
    }
}

} // namespace platform::fbx::detail
