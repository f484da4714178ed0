#pragma once

#include "platform/ui/framework/CommandLineInfo.h"

class OrvActionApp;

// The program's command line: the flag "nosplash" clears the application's
// splash wish; every parameter, that one included, then goes to the
// framework's reading, so a file named on the command line is opened.
class OrvActionCommandLineInfo : public platform::ui::CommandLineInfo {
public:
    explicit OrvActionCommandLineInfo(OrvActionApp& app) : m_app(app) {}

    void parseParam(const std::string& parameter, bool isFlag, bool isLast) override;

private:
    OrvActionApp& m_app;
};
