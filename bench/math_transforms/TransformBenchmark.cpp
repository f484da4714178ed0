// The frame conversions run whenever a node's transform is read or written
// in another reference frame; the quaternion conversions on every channel
// key. What each costs on its own.

#include "base/math/Matrix4.h"
#include "base/math/Quat.h"

#include <benchmark/benchmark.h>

namespace {

// Turns about all three axes, an angle of 0.3 giving (0.3, 0.15, -0.3), and puts the translation
// in row 3, so the inputs are no trivial case.
QX::Matrix4 sampleTransform(float angle, float x)
{
    QX::Matrix4 m;
    m.setRotationEulers(0, QX::Vector3(angle, 0.5f * angle, -angle));
    m(3, 0) = x;
    m(3, 1) = 2.0f;
    m(3, 2) = -1.0f;
    return m;
}

void BM_ChangeBasis(benchmark::State& state)
{
    const QX::Matrix4 local = sampleTransform(0.3f, 1.0f), a = sampleTransform(0.7f, 2.0f),
                      b = sampleTransform(-0.4f, 3.0f);
    for (auto _ : state) {
        // changeBasis works in place, so each turn starts from a fresh copy; otherwise one turn's
        // result would feed the next. The copy is part of the time.
        QX::Matrix4 m = local;
        m.changeBasis(a, b);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_ChangeBasis);

void BM_InvertRigid(benchmark::State& state)
{
    const QX::Matrix4 t = sampleTransform(0.3f, 1.0f);
    for (auto _ : state) {
        QX::Matrix4 m = t;
        m.invertRigid();
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_InvertRigid);

void BM_QuaternionMatrixRoundTrip(benchmark::State& state)
{
    QX::Vector4 q;
    // The axis is already of unit length: 0.36 + 0.64 = 1.
    q.setAxisAngle(QX::Vector3(0.6f, 0.0f, 0.8f), 1.2f);
    for (auto _ : state) {
        const QX::Vector4 back = QX::Quat::fromMatrix(QX::Quat::toMatrix(q));
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_QuaternionMatrixRoundTrip);

void BM_Slerp(benchmark::State& state)
{
    QX::Vector4 a, b;
    a.setAxisAngle(QX::Vector3(0.0f, 1.0f, 0.0f), 0.2f);
    b.setAxisAngle(QX::Vector3(0.6f, 0.0f, 0.8f), 2.2f);
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QX::Quat::slerp(a, b, t));
        // Moves t from 0 to about 1 in steps of 0.001 and then back to 0, so the time averages
        // over some thousand points of the arc instead of one.
        t = t < 1.0f ? t + 0.001f : 0.0f;
    }
}
BENCHMARK(BM_Slerp);

} // namespace
