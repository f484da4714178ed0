/*
 * Creates the one shared instance on the first getInstance call.
 */
#include "base/core/SystemInfo.h"

SystemInfo& SystemInfo::getInstance()
{
    static SystemInfo info;
    return info;
}
