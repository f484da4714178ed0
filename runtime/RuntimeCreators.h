#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace QXData {
class CharacterData;
}

class CommandHistory;
class PropertySelectionEngineInterface;
class RuntimeEngine;
class ToolEngineInterface;
class ViewManagerInterface;
class XMLSchema;

// The creators through which the runtime engine makes the objects of the
// libraries above it, filled by those libraries at start-up. With nothing
// registered the engine skips the steps that need them and runs without
// the editing tools.
class RuntimeCreators {
public:
    using ToolEngineCreator = std::function<std::unique_ptr<ToolEngineInterface>(RuntimeEngine&)>;
    // Made over the tool engine's selection stack and initialised with the
    // schema and the command history.
    using PropertySelectionEngineCreator = std::function<std::unique_ptr<PropertySelectionEngineInterface>(
        ToolEngineInterface&, XMLSchema&, CommandHistory&)>;
    using ViewManagerCreator =
        std::function<std::unique_ptr<ViewManagerInterface>(const std::vector<QXData::CharacterData*>&)>;

    // An empty creator removes the registered one.
    static void setToolEngineCreator(ToolEngineCreator creator);
    // A new tool engine for the engine, or null while none is registered.
    static std::unique_ptr<ToolEngineInterface> createToolEngine(RuntimeEngine& engine);

    static void setPropertySelectionEngineCreator(PropertySelectionEngineCreator creator);
    // Null while none is registered.
    static std::unique_ptr<PropertySelectionEngineInterface>
    createPropertySelectionEngine(ToolEngineInterface& tools, XMLSchema& schema, CommandHistory& history);

    static void setViewManagerCreator(ViewManagerCreator creator);
    // Null while none is registered.
    static std::unique_ptr<ViewManagerInterface>
    createViewManager(const std::vector<QXData::CharacterData*>& characters);
};
