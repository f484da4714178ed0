/*
 * Clears the splash wish on an exact, case-sensitive match, before the base class reads the same
 * parameter.
 */
#include "app/shell/OrvActionCommandLineInfo.h"

#include "app/shell/OrvActionApp.h"

void OrvActionCommandLineInfo::parseParam(const std::string& parameter, bool isFlag, bool isLast)
{
    if (parameter == OrvActionApp::kNoSplashFlag)
        m_app.clearSplashWanted();
    CommandLineInfo::parseParam(parameter, isFlag, isLast);
}
