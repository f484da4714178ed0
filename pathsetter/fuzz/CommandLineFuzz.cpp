// Fuzz entry point of pathsetter's command line: any text splits into
// non-empty tokens, and arguments without a double quote survive being
// joined into a command line and split again.
#include "pathsetter/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> tokens = splitString(text, " ");
    for (const std::string& token : tokens)
        if (token.empty() || token.size() > text.size())
            std::abort();
    // The text read as arguments separated by NUL bytes.
    std::vector<std::string> arguments;
    std::string current;
    for (char c : text) {
        if (c == '\0') {
            arguments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    arguments.push_back(current);
    std::vector<std::string> expected;
    for (const std::string& argument : arguments) {
        if (argument.find('"') != std::string::npos)
            return 0; // refused by the program before it splits
        if (!argument.empty())
            expected.push_back(argument);
    }
    // An argument holding a space is quoted and comes back whole; an empty
    // one leaves no token.
    if (splitString(commandLineFromArguments(arguments), " ") != expected)
        std::abort();
    return 0;
}
