/*
 * Answers each selection query as if nothing were selected. Lists come back as references to
 * shared empty vectors, and the name queries empty the vector the caller passes in. A caller can
 * therefore loop over the result without a separate test for a missing selection.
 */
#include "scene/nodes/tree/SelectionEventSource.h"

#include "scene/nodes/tree/SelectionBufferData.h"

namespace {

// Each element type gets its own static vector, made on first use. It lasts until the program
// ends, so the returned reference does not depend on the source object's lifetime.
template <class T>
const std::vector<T*>& emptySelectionView()
{
    static const std::vector<T*> kNone;
    return kNone;
}

} // namespace

const SelectionBufferData& SelectionEventSource::getData()
{
    // A default-constructed selection: no objects, no refresh target, and the usual draw modes. It
    // is const and shared by all callers, so it stays empty.
    static const SelectionBufferData kNothingSelected;
    return kNothingSelected;
}

const std::vector<ObjectNode*>& SelectionEventSource::getSelectedRootNodes()
{
    return emptySelectionView<ObjectNode>();
}

const std::vector<QXData::MetaBodyData*>& SelectionEventSource::getSelectedMetaBodies()
{
    return emptySelectionView<QXData::MetaBodyData>();
}

const std::vector<QXData::RelationshipData*>& SelectionEventSource::getSelectedRelationships()
{
    return emptySelectionView<QXData::RelationshipData>();
}

const std::vector<QXData::CharacterData*>& SelectionEventSource::getSelectedCharacters()
{
    return emptySelectionView<QXData::CharacterData>();
}

const std::vector<QXData::GraphicData*>& SelectionEventSource::getSelectedGraphics()
{
    return emptySelectionView<QXData::GraphicData>();
}

const std::vector<QXData::CollisionModelData*>& SelectionEventSource::getSelectedCollisionModels()
{
    return emptySelectionView<QXData::CollisionModelData>();
}

const std::vector<QXData::Marker*>& SelectionEventSource::getSelectedMarkers()
{
    return emptySelectionView<QXData::Marker>();
}

const std::vector<QXData::TriggeredEventData*>& SelectionEventSource::getSelectedTriggeredEvents()
{
    return emptySelectionView<QXData::TriggeredEventData>();
}

void SelectionEventSource::getSelectedObjectNodeNames(std::vector<std::string>& names)
{
    // Clearing matters when the caller reuses a vector: names left from an earlier query would
    // otherwise pass for the current selection.
    names.clear();
}

void SelectionEventSource::getSelectedMetaBodyNames(std::vector<std::string>& names)
{
    names.clear();
}

void SelectionEventSource::getSelectedRelationshipNames(std::vector<std::string>& names)
{
    names.clear();
}

void SelectionEventSource::getSelectedCharacterNames(std::vector<std::string>& names)
{
    names.clear();
}

void SelectionEventSource::getSelectedGraphicNames(std::vector<std::string>& names)
{
    names.clear();
}

void SelectionEventSource::getSelectedCollisionModelNames(std::vector<std::string>& names)
{
    names.clear();
}

void SelectionEventSource::getSelectedMarkerNames(std::vector<std::string>& names)
{
    names.clear();
}

void SelectionEventSource::getSelectedTriggeredEventNames(std::vector<std::string>& names)
{
    names.clear();
}
