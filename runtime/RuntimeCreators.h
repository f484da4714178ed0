#pragma once

#include <functional>
#include <memory>

class RuntimeEngine;
class ToolEngineInterface;

// The creators through which the runtime engine makes the objects of the
// libraries above it, filled by those libraries at start-up. With nothing
// registered the engine skips the steps that need them and runs without
// the editing tools.
class RuntimeCreators {
public:
    using ToolEngineCreator = std::function<std::unique_ptr<ToolEngineInterface>(RuntimeEngine&)>;

    // An empty creator removes the registered one.
    static void setToolEngineCreator(ToolEngineCreator creator);
    // A new tool engine for the engine, or null while none is registered.
    static std::unique_ptr<ToolEngineInterface> createToolEngine(RuntimeEngine& engine);
};
