/*
 * Fills the joint factory, then the script symbol tables, and last installs the creator for stored
 * joints. The string keys are the names by which the factories find a class, so changing one
 * affects whoever asks for that name.
 */
#include "physics/joints/JointRegistration.h"

#include "base/core/containers/ClassFactory.h"
#include "physics/joints/FixedPathJointData.h"
#include "physics/joints/HingeConstraint.h"
#include "physics/joints/HingeData.h"
#include "physics/joints/HingeLimit.h"
#include "physics/joints/JointLimit.h"
#include "physics/joints/MagnetJointData.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/PrimaryTwistAndSwingConstraint.h"
#include "physics/joints/SecondaryTwistAndSwingConstraint.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/TwistAndSwingLimit.h"
#include "physics/joints/RPROJointData.h"
#include "physics/joints/RPROMagnetData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/RelationshipDataCreator.h"
#include "physics/joints/RootRelationshipData.h"

void registerJointClasses()
{
    using namespace QXData;
    ClassFactory<RelationshipData>& joints = ClassFactory<RelationshipData>::getInstance();
    // Only the skeletal and magnet kinds continue their script name lookup
    // in the joint base; the others find theirs through the runtime joint.
    joints.registerClass<HingeData>("Hinge", false);
    joints.registerClass<RPROJointData>("RPROJoint", false);
    joints.registerClass<RPROMagnetData>("RPROMagnet", false);
    joints.registerClass<FixedPathJointData>("FixedPathJoint", false);
    joints.registerClass<NullRelationshipData>("Null", false);
    joints.registerClass<RootRelationshipData>("Root", false);
    joints.registerClass<SkeletalJointData>("SkeletalJoint", true);
    // The key differs from the "MagnetJoint" that this class returns as its runtime kind name and
    // uses for its XML element.
    joints.registerClass<MagnetJointData>("MagnetJointData", true);
    // This kind is registered in two factories, since it can be created both as a joint and as a
    // scene child node.
    ClassFactory<ObjectNode>::getInstance().registerClass<RPROMagnetData>("RPROMagnet");
    // Base classes publish their names ahead of the classes that build on them, for example
    // RelationshipData before HingeData and the secondary twist-and-swing frame before the primary
    // one.
    RelationshipData::registerBindings();
    JointLimit::registerBindings();
    HingeLimit::registerBindings();
    HingeData::registerBindings();
    SkeletalJointData::registerBindings();
    TwistAndSwingLimit::registerBindings();
    HingeConstraint::registerBindings();
    SecondaryTwistAndSwingConstraint::registerBindings();
    PrimaryTwistAndSwingConstraint::registerBindings();
    // Static because setInstance receives a pointer to it, which has to stay valid after this
    // function returns.
    static RelationshipDataCreator creator;
    StoredJointCreator::setInstance(&creator);
}
