/*
 * Finds, adds and removes whole entries of a path list separated by semicolons. Both editing
 * functions locate entries through findPathEntry, change the text in place and return whether they
 * changed it.
 */
#include "pathsetter/PathString.h"

std::string::size_type findPathEntry(const std::string& text, const std::string& directory)
{
    // An empty directory would match without using up any text, and the removal loop would never
    // end.
    if (directory.empty())
        return std::string::npos;
    std::string::size_type at = text.find(directory);
    while (at != std::string::npos) {
        const std::string::size_type end = at + directory.size();
        // A match must fill its entry: C:\bin in C:\bin2;C:\bin is passed over at 0 and found at
        // 8.
        if ((at == 0 || text[at - 1] == ';') && (end == text.size() || text[end] == ';'))
            return at;
        at = text.find(directory, at + 1);
    }
    return std::string::npos;
}

bool appendToPathString(std::string& text, const std::string& directory, std::string& message)
{
    message = "Adding " + directory + " to " + text + "\n";
    message += "The length of result is " + std::to_string(text.size()) + "\n";
    const std::string::size_type at = findPathEntry(text, directory);
    if (at != std::string::npos) {
        message += "Substring was found at position " + std::to_string(at) + "\n";
        return false;
    }
    if (!text.empty())
        text += ';';
    text += directory;
    message += "result is now " + text + "\n";
    return true;
}

bool removeFromPathString(std::string& text, const std::string& directory)
{
    bool found = false;
    for (std::string::size_type at = findPathEntry(text, directory); at != std::string::npos;
         at = findPathEntry(text, directory)) {
        found = true;
        // Taking b from a;b;c leaves a;;c, which becomes a;c; taking it from b;c leaves ;c, which
        // becomes c.
        text.erase(at, directory.size());
        // Drop the separator that now stands doubled or first.
        if (at > 0 && at < text.size() && text[at - 1] == ';' && text[at] == ';')
            text.erase(at, 1);
        else if (at == 0 && !text.empty() && text[0] == ';')
            text.erase(0, 1);
    }
    // Removing the last entry of a;b leaves a; and its separator goes here. Text without a match
    // keeps its ending.
    if (found && !text.empty() && text.back() == ';')
        text.pop_back();
    return found;
}
