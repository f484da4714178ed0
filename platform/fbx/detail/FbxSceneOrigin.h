#pragma once

#include "platform/fbx/FbxDocument.h"
#include "platform/fbx/FbxLayout.h"
#include "platform/fbx/FbxNode.h"
#include "platform/fbx/FbxTimeMode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::fbx::detail {

// A take of a node as the file held it: where its record stands and the
// curves it gave.
struct FbxTakeOrigin {
    std::size_t takeIndex = 0;  // among the children of Takes
    std::size_t modelIndex = 0; // among the children of that Take
    std::uint64_t serial = 0;
    FbxCurveNode translation;
    FbxCurveNode rotation;
};

// A node as the file held it.
struct FbxNodeOrigin {
    std::size_t objectIndex = 0; // 6.x: among the children of Objects; 5.x: among the top-level records
    const FbxNode* parent = nullptr;
    std::array<FbxVector4, 6> vectors{};
    bool rotationActive = false;
    bool visible = true;
    FbxShadingMode shadingMode = FbxShadingMode::Hard;
    std::unique_ptr<FbxNodeAttribute> attribute;
    std::vector<FbxTakeOrigin> takes;
};

// What a loaded scene was read from, so that saving writes the records it
// does not model, and those of modelled things nobody changed, as read.
struct FbxSceneOrigin {
    FbxDocument document;
    FbxLayout layout = FbxLayout::Fbx6;
    std::optional<std::size_t> objectsIndex;     // among the top-level records (6.x)
    std::optional<std::size_t> connectionsIndex; // (6.x)
    std::optional<std::size_t> takesIndex;
    // 6.x: GlobalSettings among the children of Objects; 5.x: Settings among
    // the top-level records.
    std::optional<std::size_t> globalSettingsIndex;
    std::unordered_map<const FbxNode*, FbxNodeOrigin> nodes;
    std::string currentTake;
    FbxTimeMode timeMode = FbxTimeMode::Default;
};

} // namespace platform::fbx::detail
