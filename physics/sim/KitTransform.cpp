#include "physics/sim/KitTransform.h"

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
