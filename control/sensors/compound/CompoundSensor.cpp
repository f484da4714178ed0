/*
 * Gives the base a reference-body setter that ignores its argument.
 */
#include "control/sensors/compound/CompoundSensor.h"

void CompoundSensor::setReferenceBody(QXData::MetaBodyData*) {}
