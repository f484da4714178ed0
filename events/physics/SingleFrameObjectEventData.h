#pragma once

#include "base/core/errors/QXException.h"
#include "base/core/containers/TypeName.h"
#include "events/TriggeredEventData.h"

#include <memory>
#include <string>
#include <vector>

namespace QXData {

// What the force and sever events share: the event acts once, at its start
// frame (its range ends on the next frame), on the body parts its objects
// name, picked from the selection.
class SingleFrameObjectEventData : public TriggeredEventData {
public:
    // TriggeredEventData
    // Both ends of the range are the "frameNumber" property.
    ExprParser::ValuePtr getStartFrameProperty() override;
    ExprParser::ValuePtr getEndFrameProperty() override;
    bool usesObjectSelection() override { return true; }
    // The kind's element is named by getElementName().
    void createXMLElement(AdvXMLParser::Element& parent) override;
    void startSimulation() override {}
    void refresh() override {}
    void setDefaultPriority() override { m_priority = 0; }

    // HasDependentSelection: body parts.
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override;

protected:
    explicit SingleFrameObjectEventData(const std::string& name);
    SingleFrameObjectEventData(const std::string& name, int startFrame, int priority);
    SingleFrameObjectEventData(const SingleFrameObjectEventData& other) = default;

    // Older files keep the frame ("frameNumber") and the body parts
    // ("MetaBodies") apart from the event's common attributes.
    void loadSeparateFrameAndBodies(const AdvXMLParser::Element& element);

    // The kind's maker for files: a fresh event, or a copy of a source of
    // the same kind.
    template <typename Event>
    static std::unique_ptr<TriggeredEventInterface> createForFile(const TriggeredEventInterface* source)
    {
        if (!source)
            return std::make_unique<Event>(std::string());
        const auto* same = dynamic_cast<const Event*>(source);
        if (!same)
            throw QXException("Incorrect source type for cloning " + getStaticTypeName<TriggeredEventInterface>());
        return std::make_unique<Event>(*same);
    }
};

} // namespace QXData
