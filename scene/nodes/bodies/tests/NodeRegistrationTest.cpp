#include "scene/nodes/bodies/NodeRegistration.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/expr/properties/BaseRegistration.h"
#include "scene/nodes/tree/Channel.h"
#include "scene/nodes/bodies/CollisionModelDataBase.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "scene/nodes/tree/QuatChannel.h"
#include "scene/nodes/tree/RealChannel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool registersBothCollisionKinds()
{
    const std::vector<std::string> kinds = {"CollisionSurface", "FluidObject"};
    return ClassFactory<QXData::CollisionModelDataBase>::getInstance().getKeys() == kinds;
}

// The other tests of this program register through their own routine; this
// one starts from a process that has registered nothing, as a program does,
// so it runs in a freshly started child.
TEST(NodeRegistrationDeathTest, TheRoutinesInOrderRegisterTheSceneKinds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            registerBaseClasses();
            registerNodeClasses();

            if (!dynamic_cast<QXData::RealChannel*>(QXData::createChannel(QXData::CHANNEL_REAL).get()))
                std::exit(1);
            if (!dynamic_cast<QXData::QuatChannel*>(QXData::createChannel(QXData::CHANNEL_QUAT).get()))
                std::exit(2);
            if (!ClassFactory<ObjectNode>::getInstance().create("Marker", nullptr, false))
                std::exit(3);
            if (!registersBothCollisionKinds())
                std::exit(5);

            try {
                registerNodeClasses();
            } catch (const DuplicateNameException&) {
                std::exit(0);
            }
            std::exit(4);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
