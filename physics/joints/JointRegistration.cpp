#include "physics/joints/JointRegistration.h"

#include "base/core/ClassFactory.h"
#include "physics/joints/RPROJointData.h"
#include "physics/joints/RPROMagnetData.h"
#include "physics/joints/RelationshipData.h"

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
}
