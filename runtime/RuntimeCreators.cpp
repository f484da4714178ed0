#include "runtime/RuntimeCreators.h"

#include "runtime/ToolEngineInterface.h"

#include <mutex>
#include <utility>

namespace {

std::mutex creatorsLock;
RuntimeCreators::ToolEngineCreator toolEngineCreator;

} // namespace

void RuntimeCreators::setToolEngineCreator(ToolEngineCreator creator)
{
    std::lock_guard<std::mutex> guard(creatorsLock);
    toolEngineCreator = std::move(creator);
}

std::unique_ptr<ToolEngineInterface> RuntimeCreators::createToolEngine(RuntimeEngine& engine)
{
    ToolEngineCreator creator;
    {
        std::lock_guard<std::mutex> guard(creatorsLock);
        creator = toolEngineCreator;
    }
    return creator ? creator(engine) : nullptr;
}
