#pragma once

#include "control/EffectorBase.h"

#include <vector>

// A named effector without a joint that passes calibration, desired-pose,
// reset and scale operations on to its members, so that one call switches
// a whole limb. While a behaviour runs, the program-wide selection filter
// narrows every passing operation to the members that the behaviour
// targets. The members belong to their stored records; the group only
// refers to them.
class EffectorGroup : public EffectorBase {
public:
    // Publishes the group's own script names; called by
    // EffectorBase::registerBindings.
    static void registerBindings();

    // The list (null or empty: no filter); the group keeps its own sorted
    // copy until the filter is cleared.
    static void setSelectionFilter(const std::vector<EffectorBase*>* selection);
    static void clearSelectionFilter();

    void addMember(EffectorBase* member) { m_children.push_back(member); }
    const std::vector<EffectorBase*>& getMembers() const { return m_children; }

    // Passed on to every selected member, in member order; a nested group
    // passes them on again.
    void setCalibration(const std::string& name) override;
    void setDesiredPose(const std::string& name) override;
    void reset() override;
    void setCalibrationScale(float scale) override;
    void setForceLimitScale(float scale) override;
    void setDampingScale(float scale) override;
    void setStiffnessScale(float scale) override;

    // A group drives nothing of its own.
    void initFromData(const QXData::EffectorBaseData&) override {}
    bool isActive() const override { return false; }
    void setActive(bool) override {}
    void tick() override {}
    void getRawDesiredForTransform(QX::Vector4&, const QX::Matrix4&) override {}

    // The members' scale operations, which a nested group ignores: these
    // do not reach the members of a nested group.
    void setForceCaps(float factor);
    void setGradientCaps(float factor);
    void setGradients(float factor);
    void setAll(float factor);

private:
    // Calls the operation on every member the filter selects.
    template <typename Operation>
    void forEachSelected(Operation operation);

    std::vector<EffectorBase*> m_children;
};
