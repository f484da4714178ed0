// Any bytes, in either form, are refused with an error naming the input or
// load as a scene that saves, loads again and saves to the same bytes, in
// either form and layout, answering the same queries.
#include "platform/fbx/FbxScene.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using platform::fbx::FbxError;
using platform::fbx::FbxErrorCode;
using platform::fbx::FbxForm;
using platform::fbx::FbxLayout;
using platform::fbx::FbxNode;
using platform::fbx::FbxScene;

void requireScene(bool condition)
{
    if (!condition)
        std::abort();
}

std::size_t sceneNodeCount(const FbxNode& node)
{
    std::size_t count = 0;
    std::vector<const FbxNode*> pending{&node};
    while (!pending.empty()) {
        const FbxNode* next = pending.back();
        pending.pop_back();
        ++count;
        for (std::size_t i = 0; i < next->childCount(); ++i)
            pending.push_back(next->child(i));
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FbxError error;
    const std::unique_ptr<FbxScene> scene = FbxScene::loadBytes(bytes, "fuzz.fbx", "", error);
    if (!scene) {
        requireScene(error.code != FbxErrorCode::None && error.message.rfind("fuzz.fbx: ", 0) == 0);
        return 0;
    }
    (void)scene->root().animationInterval();
    for (FbxLayout layout : {FbxLayout::Fbx5, FbxLayout::Fbx6})
        for (FbxForm form : {FbxForm::Ascii, FbxForm::Binary}) {
            std::string saved;
            // Names and texts a form cannot spell are refused, as are nodes of one name.
            if (!scene->saveBytes({form, "", layout}, saved, error))
                continue;
            const std::unique_ptr<FbxScene> again = FbxScene::loadBytes(saved, "fuzz.fbx", "", error);
            requireScene(again != nullptr && again->layout() == layout);
            requireScene(again->takeNames() == scene->takeNames());
            requireScene(again->timeMode() == scene->timeMode());
            requireScene(sceneNodeCount(again->root()) == sceneNodeCount(scene->root()));
            std::string resaved;
            requireScene(again->saveBytes({form, "", layout}, resaved, error) && resaved == saved);
        }
    return 0;
}
