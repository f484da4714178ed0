#include "events/selection/CharacterSelection.h"

#include "scene/model/characters/CharacterData.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/tree/SelectionEventSource.h"

void CharacterSelection::getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                                              int& secondaryDrawMode)
{
    constexpr std::uint32_t kMask = SelectionFilter::kEditedCharacterCategory | SelectionFilter::kClimbToOwner;
    const auto count = static_cast<std::uint32_t>(getNumRequiredObjects());
    inFilter = SelectionFilter(kMask, count, nullptr);
    outFilter = SelectionFilter(kMask, count, nullptr);
    drawMode = kSelectionDrawMode;
    secondaryDrawMode = kSelectionDrawMode;
}

void CharacterSelection::setDependentSelection(SelectionEventSource* selection)
{
    std::vector<std::string>& selected = names();
    selected.clear();
    if (selection) {
        for (ObjectNode* node : selection->getSelectedObjectNodes()) {
            if (auto* character = dynamic_cast<QXData::CharacterData*>(node))
                selected.push_back(character->getName());
        }
    }
    setValuesFromNames();
    if (Listener* listener = getListener())
        listener->onSelectionVariableChanged();
}
