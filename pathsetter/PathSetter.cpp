#include "pathsetter/PathSetter.h"

#include "pathsetter/CommandLine.h"
#include "pathsetter/InstallLog.h"
#include "pathsetter/PathString.h"

#include "platform/os/Registry.h"
#include "platform/os/SettingsChange.h"
#include "platform/os/SystemPaths.h"
#include "platform/os/TextFile.h"

#include <algorithm>
#include <vector>

using platform::os::RegistryAccess;
using platform::os::RegistryHive;
using platform::os::RegistryKey;
using platform::os::RegistryStatus;
using platform::os::RegistryValueKind;
using platform::os::TextFileStatus;

const char* const kEnvironmentKeyPath = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

namespace {

void logLine(const std::string& message)
{
    installLog().logLine(message);
}

std::filesystem::path autoexecFile()
{
    return platform::os::mapWindowsPath("c:\\autoexec.bat");
}

// Reads the whole value whatever its size: the buffer starts at 1023 bytes
// and grows to the size the store reports, again if the value grew in the
// meantime. The text ends at the first NUL within the data returned.
RegistryStatus readPathValue(RegistryKey& key, const std::string& variable, std::string& text)
{
    std::vector<char> buffer(1023);
    RegistryStatus status = RegistryStatus::MoreData;
    std::size_t size = 0;
    for (int attempt = 0; attempt < 16 && status == RegistryStatus::MoreData; ++attempt) {
        size = buffer.size();
        status = key.query(variable, nullptr, buffer, size);
        if (status == RegistryStatus::MoreData)
            buffer.resize(size);
    }
    if (status != RegistryStatus::Success)
        return status;
    const auto end = buffer.begin() + static_cast<std::ptrdiff_t>(std::min(size, buffer.size()));
    text.assign(buffer.begin(), std::find(buffer.begin(), end, '\0'));
    return status;
}

// Stores the text as an expandable string with its terminating NUL.
bool writePathValue(RegistryKey& key, const std::string& variable, const std::string& text)
{
    const std::string data = text + '\0';
    if (key.set(variable, RegistryValueKind::ExpandString, data) == RegistryStatus::Success)
        return true;
    logLine("Error: Could not write " + variable + ": " + key.errorText());
    return false;
}

void logRegistryFailure(const RegistryKey& key)
{
    logLine(std::string("Error: Could not access registry: ") + kEnvironmentKeyPath);
    logLine("Error: " + key.errorText());
}

bool holdsControlCharacter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

} // namespace

std::string makeSetPathLine(const std::string& directory)
{
    return "SET PATH=%PATH%;\"" + directory + "\"";
}

void broadcastEnvironmentChange()
{
    platform::os::broadcastSettingsChange("Environment");
}

void addPathToRegistry(const std::string& directory, const std::string& variable)
{
    logLine("adding path to registry: " + directory);
    RegistryKey key;
    // The environment key always exists on Windows; a new store gets it here.
    if (key.create(RegistryHive::LocalMachine, kEnvironmentKeyPath, RegistryAccess::ReadWrite) != RegistryStatus::Success) {
        logRegistryFailure(key);
        return;
    }
    std::string text;
    const RegistryStatus status = readPathValue(key, variable, text);
    if (status == RegistryStatus::NotFound) {
        writePathValue(key, variable, directory);
    } else if (status != RegistryStatus::Success) {
        logLine("Error: Could not access path");
        logLine("Error: " + key.errorText());
    } else {
        logLine("The old path is: " + text);
        const std::string old = text;
        std::string message;
        const bool added = appendToPathString(text, directory, message);
        logLine(message);
        if (added && !writePathValue(key, variable, text))
            text = old; // the value stayed as it was
        logLine("The new path is: " + text);
    }
    key.close();
    broadcastEnvironmentChange();
}

void removePathFromRegistry(const std::string& directory, const std::string& variable)
{
    RegistryKey key;
    const RegistryStatus opened = key.open(RegistryHive::LocalMachine, kEnvironmentKeyPath, RegistryAccess::ReadWrite);
    if (opened == RegistryStatus::Success) {
        std::string text;
        const RegistryStatus status = readPathValue(key, variable, text);
        if (status == RegistryStatus::Success) {
            if (removeFromPathString(text, directory))
                writePathValue(key, variable, text);
        } else if (status != RegistryStatus::NotFound) {
            logLine("Error: Could not access path");
            logLine("Error: " + key.errorText());
        }
        key.close();
    } else if (opened != RegistryStatus::NotFound) {
        // A store without the key holds nothing to remove; anything else is a failure.
        logRegistryFailure(key);
    }
    broadcastEnvironmentChange();
}

void addPathToAutoexec(const std::string& directory)
{
    const std::string line = makeSetPathLine(directory);
    const std::filesystem::path file = autoexecFile();
    std::vector<std::string> lines;
    std::string error;
    if (platform::os::readTextLines(file, lines, error) == TextFileStatus::Failed)
        logLine("Error: Could not read " + error);
    bool lastLineEmpty = true; // a new or empty file needs no line end first
    for (const std::string& read : lines) {
        if (read == line)
            return;
        lastLineEmpty = read.empty();
    }
    const std::string text = (lastLineEmpty ? "" : "\n") + line;
    // The whole file is written anew, as by mode 4: an append cut short by a
    // full disk would leave a partial line that mode 4 never removes.
    if (platform::os::appendTextWhole(file, text, error) != TextFileStatus::Ok)
        logLine("Error: Could not write " + error);
}

void removePathFromAutoexec(const std::string& directory)
{
    const std::string line = makeSetPathLine(directory);
    const std::filesystem::path file = autoexecFile();
    std::vector<std::string> lines;
    std::string error;
    const TextFileStatus status = platform::os::readTextLines(file, lines, error);
    if (status == TextFileStatus::Failed)
        logLine("Error: Could not read " + error);
    if (status != TextFileStatus::Ok)
        return;
    std::string kept;
    bool occurred = false;
    for (const std::string& read : lines) {
        if (read == line)
            occurred = true;
        else
            kept += read + "\n";
    }
    if (occurred && platform::os::replaceText(file, kept, error) != TextFileStatus::Ok)
        logLine("Error: Could not write " + error);
}

int runPathSetterArguments(const std::vector<std::string>& arguments)
{
    const std::string commandLine = commandLineFromArguments(arguments);
    // A double quote only delimits tokens on the command line, so an
    // argument holding one would reach the modes cut into other tokens
    // (another variable, another directory): it is refused instead. A line
    // of fewer than two tokens ends as always.
    if (splitString(commandLine, " ").size() >= 2) {
        for (const std::string& argument : arguments) {
            if (argument.find('"') == std::string::npos)
                continue;
            logLine("\n\nCalling installer");
            logLine("Error: The argument " + argument + " holds a double quote; nothing was changed");
            return 0;
        }
    }
    return runPathSetter(commandLine);
}

int runPathSetter(const std::string& commandLine)
{
    logLine("\n\nCalling installer");
    const std::vector<std::string> tokens = splitString(commandLine, " ");
    if (tokens.size() < 2)
        return 1;
    // The directory is used as given: Linux file names are case-sensitive.
    const std::string& directory = tokens[1];
    const std::string variable = tokens.size() > 2 ? tokens[2] : "PATH";
    // A line break would let the directory add lines of its own to
    // autoexec.bat, and a control character belongs in no path entry.
    if (holdsControlCharacter(directory)) {
        logLine("Error: The directory holds a control character; nothing was changed");
        return 0;
    }
    switch (tokens[0][0]) {
    case '1': addPathToRegistry(directory, variable); break;
    case '2': removePathFromRegistry(directory, variable); break;
    case '3': addPathToAutoexec(directory); break;
    case '4': removePathFromAutoexec(directory); break;
    default: break; // any other mode does nothing
    }
    return 0;
}
