#pragma once

#include "platform/physics/Backend.h"

#include <memory>

namespace platform::physics {

// The backend on the Open Dynamics Engine, the default one.
std::shared_ptr<Backend> makeOdeBackend();

// Per-step ODE damping scale for a damping coefficient per second.
double odeDampingScale(double coefficient, double timeStep);
// A motor's force limit for ODE: its size, the largest float (or more)
// unlimited; 0 switches the motor off.
double odeForceLimit(double force);
// Joint stop error reduction and constraint force mixing for a stiffness
// and a damping over a time step; a rigid stop when both are 0. The mixing
// never falls below ODE's default of 1e-5, which the solver needs.
struct StopSoftness {
    double erp;
    double cfm;
};
StopSoftness stopSoftness(double stiffness, double damping, double timeStep);
// Row-vector 4x4 <-> ODE's column rotation (3x4, row-major) and position.
void toOdeRotation(const float* transform, double* odeRotation);
void fromOde(const double* odeRotation, const double* odePosition, float* transform);

} // namespace platform::physics
