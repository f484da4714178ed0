#include "physics/sim/BodyPose.h"

#include "base/core/containers/BlockPool.h"

#include <new>

namespace {

constexpr std::size_t kPosesPerChunk = 256;
constexpr std::size_t kPoseAlignment = 64;

// Made on first use and never destroyed, as the matrix pool: a body held by
// a static object may still give its pose back at exit.
BlockPool& posePool()
{
    static auto* pool = new BlockPool(sizeof(BodyPose), kPosesPerChunk, kPoseAlignment);
    return *pool;
}

} // namespace

static_assert(sizeof(QX::Matrix4) == sizeof(platform::physics::Matrix4), "both matrices are sixteen floats");
static_assert(sizeof(BodyPose) == 2 * sizeof(QX::Matrix4), "a pose is the two matrices, nothing between");

BodyPose* BodyPose::make()
{
    return new (posePool().allocate()) BodyPose;
}

void BodyPose::release(BodyPose* pose)
{
    if (!pose)
        return;
    pose->~BodyPose();
    posePool().free(pose);
}
