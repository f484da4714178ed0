#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/renderer/Renderer.h"

#include <string>
#include <vector>

namespace QXData {
class RelationshipData;
}

// The user's choice of which kinds of scene object the viewports draw: one
// visibility per renderable type, kept in the preferences file. Every type
// starts visible.
class ViewManager : public LoadableFromXML {
public:
    using Joints = std::vector<QXData::RelationshipData*>;

    static constexpr const char* kElementName = "Preferences";
    static constexpr const char* kVisibilityElementName = "Visibility";
    static constexpr const char* kTrueText = "true";
    static constexpr const char* kFalseText = "false";
    // The draw-mode flag that follows a joint's limit visibility.
    static constexpr unsigned kLimitShownFlag = RenderGlobals::DetailShown;

    ViewManager();
    ~ViewManager() override;

    // True when the type's bit is set; a number outside the types reads the
    // bit the renderer gives it.
    bool isRenderableTypeVisible(int type) const;
    // A number outside 0 to 14 changes nothing.
    void setRenderableTypeVisible(int type, bool visible);
    void setAllRenderableTypesVisible(bool visible);
    // Each joint's limit visibility is inverted; the joint's secondary
    // constraint (the joint itself without one) shows the new state in its
    // draw-mode flag and is redrawn.
    void toggleJointLimitDisplay(const Joints& joints);

    Renderer::RenderableTypes getVisibility() const { return m_visibility; }

    // LoadableFromXML: a missing "Visibility" child reads as one without
    // attributes, and each missing attribute takes the value of the type
    // before it.
    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    std::string getElementName() const override { return kElementName; }

private:
    Renderer::RenderableTypes m_visibility;
};
