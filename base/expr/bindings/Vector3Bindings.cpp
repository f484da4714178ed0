/*
 * Fills the symbol table of the vector value type, one binding per script name. Each helper
 * template accepts one member function signature and returns the shared instance of the binding
 * type that fits it, so the registration is a list of names and member pointers. No binding holds
 * a vector: the object comes in later as the payload of the handle.
 */
#include "base/expr/bindings/Vector3Bindings.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/Method0Type.h"
#include "base/expr/bindings/Method2Type.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/math/Vector3.h"
#include "base/expr/values/Vector3Type.h"
#include "base/expr/bindings/WriteMethodType.h"

namespace ExprParser {

namespace {

using QX::Vector3;

// Both member pointers are template arguments, so x, y and z get distinct types, each with its own
// static instance.
template <float (Vector3::*Get)() const, void (Vector3::*Set)(float)>
ValuePtrType* component()
{
    return ReadWriteMethodType<Vector3, float, Get, float, Set>::instance();
}

// A member of another signature does not compile here, which keeps a name from getting the wrong
// argument conversion.
template <void (Vector3::*Fn)(const Vector3&, const Vector3&)>
ValuePtrType* twoVectors()
{
    return Method2Type<Vector3, const Vector3&, const Vector3&, Fn>::instance();
}

template <void (Vector3::*Fn)(const Vector3&, float)>
ValuePtrType* axisAndAngle()
{
    return Method2Type<Vector3, const Vector3&, float, Fn>::instance();
}

// Scripts run these members by assigning a vector to the name or calling it with one; the call
// yields that argument, not the changed vector.
template <void (Vector3::*Fn)(const Vector3&)>
ValuePtrType* oneVector()
{
    return WriteMethodType<Vector3, const Vector3&, Fn>::instance();
}

template <void (Vector3::*Fn)(float)>
ValuePtrType* angle()
{
    return WriteMethodType<Vector3, float, Fn>::instance();
}

// Refuse is true, so assigning to a measured value throws instead of being silently ignored.
template <float (Vector3::*Fn)() const>
ValuePtrType* measure()
{
    return ReadMethodType<Vector3, float, Fn, true>::instance();
}

} // namespace

void registerVector3Bindings()
{
    // The table is held by reference, so the bindings land in the registry's own entry for the
    // class.
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<Vector3Type>());
    addBinding(table, "x", component<&Vector3::getX, &Vector3::setX>());
    addBinding(table, "y", component<&Vector3::getY, &Vector3::setY>());
    addBinding(table, "z", component<&Vector3::getZ, &Vector3::setZ>());
    addBinding(table, "cartesianAtoB_TS", twoVectors<&Vector3::cartesianAtoB_TS>());
    addBinding(table, "cartesianAtoB_TSA", twoVectors<&Vector3::cartesianAtoB_TSA>());
    addBinding(table, "cartesianAtoB_SE", twoVectors<&Vector3::cartesianAtoB_SE>());
    addBinding(table, "cartesianAtoB_E", twoVectors<&Vector3::cartesianAtoB_E>());
    addBinding(table, "orientationTwistSwingAtoB", twoVectors<&Vector3::orientationTwistSwingAtoB>());
    addBinding(table, "orientationTwistSwingAnglesAtoB", twoVectors<&Vector3::orientationTwistSwingAnglesAtoB>());
    addBinding(table, "orientationShoulderEulersAtoB", twoVectors<&Vector3::orientationShoulderEulersAtoB>());
    addBinding(table, "orientationEulersAtoB", twoVectors<&Vector3::orientationEulersAtoB>());
    addBinding(table, "radRotateX", angle<&Vector3::radRotateX>());
    addBinding(table, "radRotateY", angle<&Vector3::radRotateY>());
    addBinding(table, "radRotateZ", angle<&Vector3::radRotateZ>());
    addBinding(table, "createCrossProductOrientationTS", oneVector<&Vector3::createCrossProductOrientationTS>());
    addBinding(table, "createCrossProductOrientationTSA", oneVector<&Vector3::createCrossProductOrientationTSA>());
    addBinding(table, "createCrossProductOrientationSE", oneVector<&Vector3::createCrossProductOrientationSE>());
    addBinding(table, "createCrossProductOrientationE", oneVector<&Vector3::createCrossProductOrientationE>());
    addBinding(table, "convertTStoTSA", oneVector<&Vector3::convertTStoTSA>());
    addBinding(table, "convertTStoE", oneVector<&Vector3::convertTStoE>());
    addBinding(table, "convertTSAtoTS", oneVector<&Vector3::convertTSAtoTS>());
    addBinding(table, "convertTSAtoE", oneVector<&Vector3::convertTSAtoE>());
    addBinding(table, "convertEtoTS", oneVector<&Vector3::convertEtoTS>());
    addBinding(table, "convertEtoTSA", oneVector<&Vector3::convertEtoTSA>());
    addBinding(table, "calcNorm", measure<&Vector3::calcNorm>());
    // A Method0Type runs on reads as well as assignments, so merely reading this name normalises
    // the bound vector. The member behind it is normalize2, not a function of the script's name.
    addBinding(table, "normalize", Method0Type<Vector3, &Vector3::normalize2>::instance());
    // Despite its name this is a write binding: it needs a vector argument, and reading it is
    // refused.
    addBinding(table, "getOrthoNormal", oneVector<&Vector3::getOrthonormalVector>());
    // The script names of the four axis rotations differ from the C++ ones. Scripts look up the
    // string, so renaming the member is harmless but changing the string is not.
    addBinding(table, "rotateVec_AroundAxis", axisAndAngle<&Vector3::radArbitraryRotate>());
    addBinding(table, "rotateE_AroundAxis", axisAndAngle<&Vector3::radArbitraryRotateE>());
    addBinding(table, "rotateTS_AroundAxis", axisAndAngle<&Vector3::radArbitraryRotateTS>());
    addBinding(table, "rotateTSA_AroundAxis", axisAndAngle<&Vector3::radArbitraryRotateTSA>());
    addBinding(table, "polarAngleXZ", measure<&Vector3::getPolarAngleXZ>());
}

} // namespace ExprParser
