/*
 * Joins arguments into one command line and cuts a line into tokens in a single pass from left to
 * right, where a is the start of a token and b the place the search goes on from.
 */
#include "pathsetter/CommandLine.h"

std::vector<std::string> splitString(const std::string& text, const std::string& delimiter)
{
    std::vector<std::string> tokens;
    const std::string stops = delimiter + '"';
    // The delimiter is a set of characters, each of which separates on its own.
    size_t a = text.find_first_not_of(delimiter);
    while (a != std::string::npos) {
        size_t b;
        std::string token;
        if (text[a] == '"') {
            // For "a b" in quotes at position 0, b is 4, the token is the 3 characters between,
            // and the search goes on at 5.
            b = text.find('"', a + 1);
            token = text.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
            if (b != std::string::npos)
                ++b;
        } else {
            b = text.find_first_of(stops, a);
            token = text.substr(a, b == std::string::npos ? std::string::npos : b - a);
        }
        if (!token.empty())
            tokens.push_back(std::move(token));
        if (b == std::string::npos)
            break;
        a = text.find_first_not_of(delimiter, b);
    }
    return tokens;
}

std::string commandLineFromArguments(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty())
            line += ' ';
        if (argument.find(' ') != std::string::npos)
            line += '"' + argument + '"';
        else
            line += argument;
    }
    return line;
}
