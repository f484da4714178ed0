/*
 * Creates the settings object on the first call and returns it thereafter.
 */
#include "base/core/util/SystemInfo.h"

SystemInfo& SystemInfo::getInstance()
{
    static SystemInfo info;
    return info;
}
