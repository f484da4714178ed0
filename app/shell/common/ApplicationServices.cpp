/*
 * Keeps the one application pointer behind getInstance and setInstance, without owning it; null
 * until first set.
 */
#include "app/shell/common/ApplicationServices.h"

namespace {

ApplicationServices* g_applicationServices = nullptr;

} // namespace

ApplicationServices* ApplicationServices::getInstance()
{
    return g_applicationServices;
}

void ApplicationServices::setInstance(ApplicationServices* application)
{
    g_applicationServices = application;
}
