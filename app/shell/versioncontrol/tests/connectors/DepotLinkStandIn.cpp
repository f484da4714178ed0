// A stand-in for the revision-control connector library. Built twice:
// whole, and without "isFileCheckedOut" (CONNECTOR_STAND_IN_INCOMPLETE).
#include "app/shell/versioncontrol/tests/connectors/ConnectorStandIn.h"

namespace {

std::string& standInRoot()
{
    static std::string root;
    return root;
}

} // namespace

CONNECTOR_STAND_IN_EXPORT void standInSetRoot(const char* root)
{
    standInRoot() = root;
}

CONNECTOR_STAND_IN_EXPORT bool runAdd(const char* path)
{
    return standInRecord("runAdd", path);
}

CONNECTOR_STAND_IN_EXPORT bool runEdit(const char* path)
{
    return standInRecord("runEdit", path);
}

CONNECTOR_STAND_IN_EXPORT bool runSubmit(const char* path)
{
    return standInRecord("runSubmit", path);
}

CONNECTOR_STAND_IN_EXPORT bool runSync(const char* path)
{
    return standInRecord("runSync", path);
}

// Copies as a careless library would: a root as long as the buffer fills it
// without a terminator.
CONNECTOR_STAND_IN_EXPORT void getRootPath(char* buffer, int size)
{
    standInRecord("getRootPath", std::to_string(size).c_str());
    std::strncpy(buffer, standInRoot().c_str(), static_cast<std::size_t>(size));
}

CONNECTOR_STAND_IN_EXPORT bool isFileManaged(const char* path)
{
    return standInRecord("isFileManaged", path);
}

#ifndef CONNECTOR_STAND_IN_INCOMPLETE
CONNECTOR_STAND_IN_EXPORT bool isFileCheckedOut(const char* path)
{
    return standInRecord("isFileCheckedOut", path);
}
#endif
