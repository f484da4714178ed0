#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform::ui {

// The program's command line as the shell commands read it: a flag starts
// with "-", or with "/" when no other "/" follows (so that absolute paths
// stay files); its first character is removed before parseParam sees it.
// The first other parameter is the file to open. Programs derive to read their own
// flags and pass every parameter on to the base.
class CommandLineInfo {
public:
    enum class ShellCommand { FileNew, FileOpen };

    virtual ~CommandLineInfo() = default;

    // Parses the parameters after the program's name.
    void parse(const std::vector<std::string>& parameters);
    void parse(int argc, const char* const* argv);

    // One parameter: flags have lost their "/" or "-".
    virtual void parseParam(const std::string& parameter, bool isFlag, bool isLast);

    ShellCommand shellCommand() const { return m_shellCommand; }
    const std::filesystem::path& fileName() const { return m_fileName; }

private:
    ShellCommand m_shellCommand = ShellCommand::FileNew;
    std::filesystem::path m_fileName;
};

} // namespace platform::ui
