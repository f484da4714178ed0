/*
 * Builds, stores, renames and hands over the volume a body part carries. The owning body part
 * files the object by name, so a rename ends with refiling. Pasting hands over this very object,
 * while moving adds a copy to the target and then has the old owner drop the original.
 */
#include "scene/nodes/bodies/FluidObjectData.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "scene/nodes/bodies/MetaBodyData.h"

namespace QXData {

namespace {

constexpr const char* kFluidObjectElementName = "FluidObject";

} // namespace

const std::string FluidObjectData::kDefaultName = "FluidObject01";

FluidObjectData::FluidObjectData()
{
    FluidObjectData::reset();
}

int FluidObjectData::getTypeToken(int)
{
    // Looked up on the first call and kept. It is the token of the same string that saving uses as
    // the element name.
    static const int kToken = XMLNames::getToken(kFluidObjectElementName);
    return kToken;
}

void FluidObjectData::reset()
{
    setMaterialName(std::string());
    CollisionModelDataBase::reset();
}

void FluidObjectData::changeName(const std::string& name)
{
    CollisionModelDataBase::changeName(name);
    // Refiling comes after the base has settled the name, since the body part files by it. An
    // object without an owner is only renamed.
    if (MetaBodyData* body = getOwnerBody())
        body->refileFluidObject(*this);
}

std::unique_ptr<ObjectNode> FluidObjectData::clone()
{
    auto copy = std::make_unique<FluidObjectData>(*this);
    copy->setDirtyRecursive();
    return copy;
}

AdvXMLParser::Element& FluidObjectData::saveToXMLElement(AdvXMLParser::Element& parent)
{
    AdvXMLParser::Element& element = parent.addElement(kFluidObjectElementName);
    // The node part is written by TransformNode directly, into the element made here; loading
    // reads it back the same way.
    TransformNode::saveToXMLElement(element);
    if (!getMaterialName().empty())
        element.addAttribute("material").setValue(getMaterialName());
    element.addAttribute("isRendered").setBoolValue(isRendered());
    saveOwnGeometry(element);
    return element;
}

void FluidObjectData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    TransformNode::loadFromXMLElement(element);
    setRendered(readFlag(element, "isRendered"));
    setMaterialName(element.getAttribute("material").getValue());
    loadOwnGeometry(element);
}

bool FluidObjectData::pasteInto(MetaBodyData* target)
{
    if (!target)
        return false;
    setName(kDefaultName);
    std::unique_ptr<FluidObjectData> self(this);
    try {
        target->addFluidObject(std::move(self));
    } catch (...) {
        // Still the caller's object: the target did not take it.
        self.release();
        throw;
    }
    return true;
}

ObjectNode* FluidObjectData::moveInto(MetaBodyData* target)
{
    MetaBodyData* owner = getOwnerBody();
    if (!target || !owner)
        return nullptr;
    auto copy = std::make_unique<FluidObjectData>(*this);
    FluidObjectData* moved = copy.get();
    // The copy joins first: if adding throws, the original is still with its owner.
    target->addFluidObject(std::move(copy));
    // This deletes the object, so only the local pointer may be used afterwards.
    owner->removeFluidObject(this);
    return moved;
}

void FluidObjectData::leaveOwnerBody()
{
    // Needs an owning body part. The object is gone when this returns.
    getOwnerBody()->removeFluidObject(this);
}

} // namespace QXData
