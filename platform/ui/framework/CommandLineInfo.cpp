/*
 * Splits the command line into flags and other parameters and hands them in order to the virtual
 * parseParam, whose base version picks the file to open. The argc form only builds a list for the
 * other parse.
 */
#include "platform/ui/framework/CommandLineInfo.h"

namespace platform::ui {

namespace {

// "/" also starts every absolute path here: "/nosplash" is a flag, while
// "/home/a/walk.kps", with a further separator, is a file.
bool isCommandFlag(const std::string& parameter)
{
    // A lone "-" or "/" is no flag and may become the file name.
    if (parameter.size() < 2)
        return false;
    if (parameter.front() == '-')
        return true;
    return parameter.front() == '/' && parameter.find('/', 1) == std::string::npos;
}

} // namespace

void CommandLineInfo::parse(const std::vector<std::string>& parameters)
{
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string& parameter = parameters[i];
        const bool isFlag = isCommandFlag(parameter);
        parseParam(isFlag ? parameter.substr(1) : parameter, isFlag, i + 1 == parameters.size());
    }
}

void CommandLineInfo::parse(int argc, const char* const* argv)
{
    std::vector<std::string> parameters;
    // Skips the program's name; a null entry becomes an empty parameter, which the base ignores.
    for (int i = 1; i < argc; ++i)
        parameters.emplace_back(argv[i] ? argv[i] : "");
    parse(parameters);
}

void CommandLineInfo::parseParam(const std::string& parameter, bool isFlag, bool)
{
    // The first file wins: of "a.kps b.kps" only "a.kps" is kept.
    if (isFlag || !m_fileName.empty() || parameter.empty())
        return;
    m_fileName = parameter;
    m_shellCommand = ShellCommand::FileOpen;
}

} // namespace platform::ui
