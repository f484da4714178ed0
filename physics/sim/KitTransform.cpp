/*
 * Converts between stored matrices and the kit's matrices, vectors, quaternions and constraint
 * frames. Both sides keep the axes in rows 0 to 2 and the position in row 3, so elements are
 * copied without transposing. On the way to the kit the axes lose their scale, and frames and
 * rotations are first made right-handed and orthogonal. The way back is a plain copy and does not
 * restore a scale.
 */
#include "physics/sim/KitTransform.h"

#include "platform/physics/Constraint.h"

#include <cmath>

namespace {

constexpr int kRotationRows = 3;
constexpr int kRowLength = 4;

} // namespace

platform::physics::Matrix4 toKitPlacement(const QX::Matrix4& transform)
{
    platform::physics::Matrix4 out;
    for (int row = 0; row < kRowLength; ++row)
        for (int col = 0; col < kRowLength; ++col)
            out.at(row, col) = transform(row, col);
    // Row 3 is the position and keeps its length. An axis (0, 3, 4) has length 5 and becomes (0,
    // 0.6, 0.8); a zero axis stays zero, as dividing by its length would give no valid number.
    for (int row = 0; row < kRotationRows; ++row) {
        const platform::physics::Vec3 axis = out.row(row);
        const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        if (length > 0.0f)
            out.setRow(row, axis * (1.0f / length));
    }
    return out;
}

QX::Matrix4 fromKitTransform(const platform::physics::Matrix4& transform)
{
    QX::Matrix4 out;
    for (int row = 0; row < kRowLength; ++row)
        for (int col = 0; col < kRowLength; ++col)
            out(row, col) = transform.at(row, col);
    return out;
}

platform::physics::Vec3 toKitVector(const QX::Vector3& v)
{
    return {v[0], v[1], v[2]};
}

QX::Vector3 fromKitVector(platform::physics::Vec3 v)
{
    return QX::Vector3(v.x, v.y, v.z);
}

QX::Matrix4 toProperRotation(const QX::Matrix4& transform)
{
    QX::Matrix4 proper = transform;
    proper.orthonormalizeFromY();
    return proper;
}

platform::physics::ConstraintFrame toKitFrame(const QX::Matrix4& transform)
{
    // Unit rows alone could still be skewed or mirrored, so the proper rotation is made first.
    const platform::physics::Matrix4 kit = toKitPlacement(toProperRotation(transform));
    return {kit.row(3), kit.row(0), kit.row(1)};
}

platform::physics::Quat toKitRotation(const QX::Matrix4& transform)
{
    // A unit quaternion cannot express a mirror or a scale, so both have to be gone before the
    // conversion.
    return platform::physics::quatFromRows(toKitPlacement(toProperRotation(transform)));
}

QX::Matrix4 fromKitRotation(platform::physics::Quat rotation)
{
    platform::physics::Matrix4 kit;
    platform::physics::setRotationRows(kit, rotation);
    return fromKitTransform(kit);
}

QX::Matrix4 affineInverse(const QX::Matrix4& transform)
{
    QX::Matrix3 block = transform.getRotation();
    // The block is a copy inverted in place; when that fails, the fallback starts again from the
    // untouched transform.
    if (!block.invert()) {
        QX::Matrix4 rigid = transform;
        rigid.invertRigid();
        return rigid;
    }
    QX::Matrix4 inverse;
    inverse.setRotation(block);
    // Undoing p * R + t gives the translation -t * inverse(R). If R doubles every axis and t is
    // (4, 0, 0), the inverse block halves and the translation is (-2, 0, 0).
    QX::Vector3 translation(-transform(3, 0), -transform(3, 1), -transform(3, 2));
    QX::Vector3 moved;
    // Row vector times the inverse block: the column product with its transpose.
    for (int col = 0; col < 3; ++col)
        moved[col] = translation[0] * block(0, col) + translation[1] * block(1, col) + translation[2] * block(2, col);
    for (int col = 0; col < 3; ++col)
        inverse(3, col) = moved[col];
    return inverse;
}
