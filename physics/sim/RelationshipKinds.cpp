/*
 * Ties a name string to each runtime joint class so that a kind can be made by name, and
 * registerSimClasses runs it ahead of the script bindings and the creators.
 */
#include "physics/sim/MagnetJoint.h"
#include "physics/sim/NullRelationship.h"
#include "physics/sim/RelationshipFixedPathJoint.h"
#include "physics/sim/RelationshipHinge.h"
#include "physics/sim/RelationshipRPROJoint.h"
#include "physics/sim/RelationshipRPROMagnet.h"
#include "physics/sim/SkeletalJoint.h"

// The kinds that publish script names record their base class with their
// names, not here.
template <>
void ClassFactory<Relationship>::registerKinds()
{
    ClassFactory<Relationship>& kinds = getInstance();
    // The string is the lookup key, so it stays as it is even when the class behind it is renamed.
    kinds.registerClass<RelationshipHinge>("Hinge", false);
    kinds.registerClass<RelationshipRPROJoint>("RPROJoint", false);
    kinds.registerClass<RelationshipRPROMagnet>("RPROMagnet", false);
    kinds.registerClass<RelationshipFixedPathJoint>("FixedPathJoint", false);
    kinds.registerClass<NullRelationship>("Null", false);
    kinds.registerClass<SkeletalJoint>("SkeletalJoint", false);
    kinds.registerClass<MagnetJoint>("MagnetJoint", false);
}
