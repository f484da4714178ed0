#pragma once

#include "base/expr/values/ValuePtr.h"

class SymbolSource;

namespace ExprParser {

class ObjectType;

// The shared, counted holder behind Object and Function values: handles
// that copy one another share one container, and the object goes with the
// container when the last handle lets go.
class ObjectContainer {
public:
    ObjectContainer() = default;
    ObjectContainer(const ObjectContainer&) = delete;
    ObjectContainer& operator=(const ObjectContainer&) = delete;
    // Deletes the object.
    ~ObjectContainer();

    SymbolSource* getObject() const { return object; }
    // Takes the object over; the previous one is deleted when it differs.
    void setObject(SymbolSource* newObject);

    // A new handle of the type holding the object (taken over).
    static ValuePtr makeHandle(ObjectType* type, SymbolSource* object);

    int referenceCount = 0;

private:
    SymbolSource* object = nullptr;
};

} // namespace ExprParser
