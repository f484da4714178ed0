#pragma once

#include "physics/joints/DefaultEffectorMaker.h"

// Makes the default effector of a hinge (a standard effector on its angle)
// or a skeletal joint (a skeletal effector), named after the joint with
// "Effector" appended, adds it to the joint's character and enters it in
// the character's desired-pose and default calibrations, which are made
// when missing. Other joints, and joints outside a character, get none.
class JointEffectorMaker : public QXData::DefaultEffectorMaker {
public:
    static constexpr const char* kNameSuffix = "Effector";

    void makeDefaultEffector(QXData::RelationshipData& joint) override;
};
