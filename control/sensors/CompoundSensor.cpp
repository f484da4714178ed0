/*
 * Gives compound sensors an empty answer to being handed a reference body.
 */
#include "control/sensors/CompoundSensor.h"

void CompoundSensor::setReferenceBody(QXData::MetaBodyData*) {}
