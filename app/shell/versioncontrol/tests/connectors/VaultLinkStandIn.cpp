// A stand-in for the asset manager's connector library. Built twice: whole,
// and without "OnPreClose" (CONNECTOR_STAND_IN_INCOMPLETE).
#include "app/shell/versioncontrol/tests/connectors/ConnectorStandIn.h"

CONNECTOR_STAND_IN_EXPORT bool OnPreOpen(const char* path)
{
    // The string is both the logged name and the key of the answer, so it must equal the exported
    // name.
    return standInRecord("OnPreOpen", path);
}

CONNECTOR_STAND_IN_EXPORT bool OnPostOpen(const char* path)
{
    return standInRecord("OnPostOpen", path);
}

CONNECTOR_STAND_IN_EXPORT bool OnPreSave(const char* path)
{
    return standInRecord("OnPreSave", path);
}

CONNECTOR_STAND_IN_EXPORT bool OnPostSave(const char* path)
{
    return standInRecord("OnPostSave", path);
}

#ifndef CONNECTOR_STAND_IN_INCOMPLETE
// Left out of the incomplete build, where the other notices are still exported.
CONNECTOR_STAND_IN_EXPORT bool OnPreClose(const char* path)
{
    return standInRecord("OnPreClose", path);
}
#endif

CONNECTOR_STAND_IN_EXPORT bool OnSettings()
{
    // With no path to pass, the recorded line is "OnSettings()".
    return standInRecord("OnSettings", nullptr);
}
