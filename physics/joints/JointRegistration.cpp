#include "physics/joints/JointRegistration.h"

#include "base/core/ClassFactory.h"
#include "physics/joints/HingeConstraint.h"
#include "physics/joints/HingeLimit.h"
#include "physics/joints/JointLimit.h"
#include "physics/joints/PrimaryTwistAndSwingConstraint.h"
#include "physics/joints/SecondaryTwistAndSwingConstraint.h"
#include "physics/joints/TwistAndSwingLimit.h"
#include "physics/joints/RPROJointData.h"
#include "physics/joints/RPROMagnetData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/RelationshipDataCreator.h"

void registerJointClasses()
{
    using namespace QXData;
    ClassFactory<RelationshipData>& joints = ClassFactory<RelationshipData>::getInstance();
    // These kinds find their script names through their runtime joint, so
    // their lookup is not continued in the joint base.
    joints.registerClass<RPROJointData>("RPROJoint", false);
    joints.registerClass<RPROMagnetData>("RPROMagnet", false);
    ClassFactory<ObjectNode>::getInstance().registerClass<RPROMagnetData>("RPROMagnet");
    RelationshipData::registerBindings();
    JointLimit::registerBindings();
    HingeLimit::registerBindings();
    TwistAndSwingLimit::registerBindings();
    HingeConstraint::registerBindings();
    SecondaryTwistAndSwingConstraint::registerBindings();
    PrimaryTwistAndSwingConstraint::registerBindings();
    static RelationshipDataCreator creator;
    StoredJointCreator::setInstance(&creator);
}
