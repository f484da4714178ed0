/*
 * Keeps one visibility bit per renderable type and moves those bits to and from XML attributes
 * named after the types. Changes, loading and saving all go through the same type-to-bit
 * conversion into m_visibility, which the constructor fills first. The joint limit toggle is
 * separate: it changes the joints' own objects and leaves the bits alone.
 */
#include "tools/viewports/ViewManager.h"

#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNode.h"
#include "physics/joints/Constraint.h"
#include "physics/joints/RelationshipData.h"

namespace {

RenderGlobals::RenderableTypesForCompoundBool viewTypeBit(int type)
{
    return static_cast<RenderGlobals::RenderableTypesForCompoundBool>(RenderGlobals::renderableTypeToBit(type));
}

bool isViewType(int type)
{
    return type >= 0 && type < RenderGlobals::kRenderableTypeCount;
}

} // namespace

ViewManager::ViewManager()
{
    setAllRenderableTypesVisible(true);
}

ViewManager::~ViewManager() = default;

bool ViewManager::isRenderableTypeVisible(int type) const
{
    return m_visibility.get(viewTypeBit(type));
}

void ViewManager::setRenderableTypeVisible(int type, bool visible)
{
    // Numbers outside the types are dropped here because their bit could belong to something else
    // in the mask.
    if (isViewType(type))
        m_visibility.set(viewTypeBit(type), visible);
}

void ViewManager::setAllRenderableTypesVisible(bool visible)
{
    for (int type = 0; type < RenderGlobals::kRenderableTypeCount; ++type)
        m_visibility.set(viewTypeBit(type), visible);
}

void ViewManager::toggleJointLimitDisplay(const Joints& joints)
{
    for (QXData::RelationshipData* joint : joints) {
        if (!joint)
            continue;
        QXData::Constraint* limit = joint->getPrimaryFrame();
        // A joint without a primary frame has no state to invert, so it comes out as shown on each
        // call. A joint listed twice with a frame is inverted twice and ends as it began.
        const bool shown = !(limit && limit->getVisibility());
        if (limit)
            limit->setVisibility(shown);
        RenderObjectOwner* marked = joint->getSecondaryFrame();
        if (!marked)
            marked = joint;
        marked->setDrawModeFlag(kLimitShownFlag, shown);
        marked->markRenderObjectDirty();
    }
}

void ViewManager::loadFromElement(AdvXMLParser::Element& element)
{
    const AdvXMLParser::Element& visibility = element.getElement(kVisibilityElementName);
    // Declared outside the loop so that a value carries over: with "false" on the first type and
    // nothing on the second, both are hidden, until a later attribute says "true". Text other than
    // exactly "true" hides the type.
    bool visible = true;
    for (int type = 0; type < RenderGlobals::kRenderableTypeCount; ++type) {
        if (!AdvXMLParser::XMLNode::isNull(visibility)) {
            const AdvXMLParser::Attribute& attribute = visibility.getAttribute(RenderGlobals::renderableTypeName(type));
            if (!AdvXMLParser::XMLNode::isNull(attribute))
                visible = attribute.getValue() == kTrueText;
        }
        m_visibility.set(viewTypeBit(type), visible);
    }
}

AdvXMLParser::Element& ViewManager::saveToElement(AdvXMLParser::Element& element)
{
    AdvXMLParser::Element& visibility = element.addElement(kVisibilityElementName);
    // Each type gets its attribute, so reading this element back never depends on the carry-over
    // in loadFromElement.
    for (int type = 0; type < RenderGlobals::kRenderableTypeCount; ++type)
        visibility.addAttribute(RenderGlobals::renderableTypeName(type))
            .setValue(isRenderableTypeVisible(type) ? kTrueText : kFalseText);
    return element;
}
