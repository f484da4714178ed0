#pragma once

#include "scene/nodes/bodies/CollisionModelDataBase.h"

#include <cstdint>
#include <string>

namespace QXData {

// A volume carried by a body part, kept apart from its collision models:
// scripts and behaviours query it and act on the body part through it, but
// it never takes part in collision detection and holds no run-time model.
// Stored as "FluidObject".
class FluidObjectData : public CollisionModelDataBase {
public:
    static constexpr std::uint32_t kSelectionCategory = 16384;
    static constexpr int kRenderableType = 2;
    static const std::string kDefaultName;

    FluidObjectData();
    // The node part, own shape, display flag and material; no owner.
    FluidObjectData(const FluidObjectData& source) = default;
    FluidObjectData& operator=(const FluidObjectData&) = delete;

    // Kinds
    bool isFluid() override { return true; }
    bool isFluidEnabled() override { return true; }
    const std::string& getDefaultName() override { return kDefaultName; }
    bool isFluidObject() override { return true; }
    int getRenderableType() override { return kRenderableType; }

    // PropertySource: "FluidObject".
    int getTypeToken(int token) override;
    std::uint32_t getSelectionCategory() override { return kSelectionCategory; }

    // A name its family does not have in the character, then the number
    // its body part files it under (the one the file opens it with).
    void changeName(const std::string& name) override;

    // Material cleared, then the base's reset.
    void reset() override;
    std::unique_ptr<ObjectNode> clone() override;

    // Editing through the body part. Pasting gives the object the default
    // name and has the target add it, which makes the name unique; on true
    // the target owns the object, and without a target the answer is false.
    bool pasteInto(MetaBodyData* target) override;
    // A copy joins the target and the owning body part deletes this object;
    // the copy is the result. Without a target or a body part nothing
    // changes and the result is null.
    ObjectNode* moveInto(MetaBodyData* target) override;

    // Appends the "FluidObject" element to the body part's element and
    // returns it.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override;
    // Reads a "FluidObject" element into a new object.
    void loadFromXMLElement(AdvXMLParser::Element& element) override;

protected:
    void leaveOwnerBody() override;
};

} // namespace QXData
