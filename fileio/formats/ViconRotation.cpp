/*
 * Turns helical vectors into quaternions, and those into a matrix's rotation block, beside a fixed
 * turn about X.
 */
#include "fileio/formats/ViconRotation.h"

#include "fileio/QXFileIO.h"

#include <cmath>

QX::Matrix4 ViconRotation::upAxisTurn()
{
    QX::Matrix4 turn;
    turn.setRotationX(QXFileIO::kUpAxisTurn);
    return turn;
}

QX::Vector4 ViconRotation::quaternionFromHelical(const QX::Vector3& helical)
{
    // The vector's length is the angle: (0, 0, 2) gives angle 2, axis (0, 0, 1) and half angle 1.
    const float angle = helical.calcNorm();
    QX::Vector3 axis = helical;
    // A zero vector keeps no axis; its sine factor is 0 anyway.
    if (angle != 0.0f)
        axis = QX::Vector3(helical[0] / angle, helical[1] / angle, helical[2] / angle);
    const float half = 0.5f * angle;
    const float sine = std::sin(half);
    return QX::Vector4(std::cos(half), sine * axis[0], sine * axis[1], sine * axis[2]);
}

void ViconRotation::setRotationFromHelical(QX::Matrix4& m, const QX::Vector3& helical)
{
    m.setRotationQuat(quaternionFromHelical(helical));
}
