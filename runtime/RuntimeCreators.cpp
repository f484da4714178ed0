/*
 * Keeps three replaceable factory functions in file-level variables and calls them on request to
 * build the tool engine, the property-selection engine and the view manager. Setters and create
 * calls may come from different threads, since one lock guards the variables. Each create call
 * works on its own copy, so replacing a creator meanwhile affects only later calls.
 */
#include "runtime/RuntimeCreators.h"

#include "runtime/PropertySelectionEngineInterface.h"
#include "runtime/ToolEngineInterface.h"
#include "runtime/ViewManagerInterface.h"

#include "base/core/threads/RankedMutex.h"

#include <mutex>
#include <utility>

namespace {

RankedMutex creatorsLock(LockRank::kLeaf, "runtime creators lock");
RuntimeCreators::ToolEngineCreator toolEngineCreator;
RuntimeCreators::PropertySelectionEngineCreator propertySelectionEngineCreator;
RuntimeCreators::ViewManagerCreator viewManagerCreator;

// A copy taken under the lock, so a creator runs without holding it.
template <class Creator>
Creator copyOf(const Creator& creator)
{
    std::lock_guard<RankedMutex> guard(creatorsLock);
    // The returned copy is complete before the guard's destructor releases the lock.
    return creator;
}

} // namespace

void RuntimeCreators::setToolEngineCreator(ToolEngineCreator creator)
{
    std::lock_guard<RankedMutex> guard(creatorsLock);
    // The replaced creator's captured state is destroyed here under the lock, so its destructors
    // must not call back into this class.
    toolEngineCreator = std::move(creator);
}

std::unique_ptr<ToolEngineInterface> RuntimeCreators::createToolEngine(RuntimeEngine& engine)
{
    ToolEngineCreator creator;
    {
        std::lock_guard<RankedMutex> guard(creatorsLock);
        creator = toolEngineCreator;
    }
    // Calling an empty std::function would throw std::bad_function_call, hence the test first.
    return creator ? creator(engine) : nullptr;
}

void RuntimeCreators::setPropertySelectionEngineCreator(PropertySelectionEngineCreator creator)
{
    std::lock_guard<RankedMutex> guard(creatorsLock);
    propertySelectionEngineCreator = std::move(creator);
}

std::unique_ptr<PropertySelectionEngineInterface>
RuntimeCreators::createPropertySelectionEngine(ToolEngineInterface& tools, XMLSchema& schema, CommandHistory& history)
{
    PropertySelectionEngineCreator creator = copyOf(propertySelectionEngineCreator);
    return creator ? creator(tools, schema, history) : nullptr;
}

void RuntimeCreators::setViewManagerCreator(ViewManagerCreator creator)
{
    std::lock_guard<RankedMutex> guard(creatorsLock);
    viewManagerCreator = std::move(creator);
}

std::unique_ptr<ViewManagerInterface>
RuntimeCreators::createViewManager(const std::vector<QXData::CharacterData*>& characters)
{
    ViewManagerCreator creator = copyOf(viewManagerCreator);
    return creator ? creator(characters) : nullptr;
}
