/*
 * Starts a child process that runs the base, node and joint registration routines in that order
 * and then asks the class factories for the joint kinds by name. Its exit code names the check
 * that failed, and 0 is reached only when a repeated joint registration throws.
 */
#include "physics/joints/JointRegistration.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/expr/properties/BaseRegistration.h"
#include "physics/joints/RPROJointData.h"
#include "physics/joints/RPROMagnetData.h"
#include "physics/joints/RelationshipData.h"
#include "scene/nodes/bodies/NodeRegistration.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The routines of the libraries below and this one, in the order a program
// runs them, from a process that has registered nothing: a freshly started
// child.
TEST(JointRegistrationDeathTest, TheRoutinesInOrderRegisterTheJointKinds)
{
    // The threadsafe style runs the test program again for the child instead of only forking, so
    // registrations made by earlier tests in this process are not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            registerBaseClasses();
            registerNodeClasses();
            registerJointClasses();

            auto& joints = ClassFactory<QXData::RelationshipData>::getInstance();
            if (!dynamic_cast<QXData::RPROJointData*>(joints.create("RPROJoint", nullptr, false).get()))
                std::exit(1);
            if (!dynamic_cast<QXData::RPROMagnetData*>(joints.create("RPROMagnet", nullptr, false).get()))
                std::exit(2);
            if (!dynamic_cast<QXData::RPROMagnetData*>(
                    ClassFactory<ObjectNode>::getInstance().create("RPROMagnet", nullptr, false).get()))
                std::exit(3);

            try {
                // A second registration must be refused, and the handler below is the only way to
                // exit code 0. If the call returns normally, the child ends with 4.
                registerJointClasses();
            } catch (const DuplicateNameException&) {
                std::exit(0);
            }
            std::exit(4);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
