#pragma once

namespace platform::xsi {

// The kind of a model, by the template of its primitive. The numbers are
// those the callers test for.
enum class PrimitiveType : int {
    None = -1,  // the model holds no primitive template
    Other = 0,  // geometry, cameras, lights: kept, not modelled
    IKEffector = 18,
    IKJoint = 19,
    IKRoot = 20,
    Null = 27,      // SI_Null
    LaterNull = 28, // XSI_Null, the null of later versions
};

} // namespace platform::xsi
