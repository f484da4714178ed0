/*
 * Gives a scriptable object one owner, which deletes it on replacement or destruction, and builds
 * the first handle onto such an owner.
 */
#include "base/expr/values/ObjectContainer.h"

#include "base/expr/values/ObjectType.h"
#include "base/expr/values/SymbolSource.h"

namespace ExprParser {

ObjectContainer::~ObjectContainer()
{
    delete object;
}

void ObjectContainer::setObject(SymbolSource* newObject)
{
    // Without this test, setting the same object again would delete the one being kept.
    if (newObject == object)
        return;
    delete object;
    object = newObject;
}

ValuePtr ObjectContainer::makeHandle(ObjectType* type, SymbolSource* object)
{
    ValuePtr h;
    h.setTypeWord(type);
    h.setPayloadWord(0);
    type->allocatePayload(h);
    h.payloadAs<ObjectContainer>()->setObject(object);
    return h;
}

} // namespace ExprParser
