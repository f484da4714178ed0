#include "physics/sim/MagnetJoint.h"
#include "physics/sim/NullRelationship.h"
#include "physics/sim/RelationshipFixedPathJoint.h"
#include "physics/sim/RelationshipHinge.h"
#include "physics/sim/RelationshipRPROJoint.h"
#include "physics/sim/SkeletalJoint.h"

// The RPRO magnet ("RPROMagnet", after "RPROJoint") and the skeletal joint
// ("SkeletalJoint", after "Null") join this list where they are built. The
// kinds publish no script names of their own, so no base class is recorded.
template <>
void ClassFactory<Relationship>::registerKinds()
{
    ClassFactory<Relationship>& kinds = getInstance();
    kinds.registerClass<RelationshipHinge>("Hinge", false);
    kinds.registerClass<RelationshipRPROJoint>("RPROJoint", false);
    kinds.registerClass<RelationshipFixedPathJoint>("FixedPathJoint", false);
    kinds.registerClass<NullRelationship>("Null", false);
    kinds.registerClass<SkeletalJoint>("SkeletalJoint", false);
    kinds.registerClass<MagnetJoint>("MagnetJoint", false);
}
