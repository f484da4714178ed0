/*
 * Holds the one registered maker as a plain pointer that it neither owns nor deletes; registering
 * null removes it.
 */
#include "physics/joints/DefaultEffectorMaker.h"

namespace QXData {

namespace {

DefaultEffectorMaker* registeredMaker = nullptr;

} // namespace

DefaultEffectorMaker* DefaultEffectorMaker::getInstance()
{
    return registeredMaker;
}

void DefaultEffectorMaker::setInstance(DefaultEffectorMaker* maker)
{
    registeredMaker = maker;
}

} // namespace QXData
