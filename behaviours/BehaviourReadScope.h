#pragma once

#include <string>

// Marks a behaviour file as being read for as long as the scope lasts, so
// that a file reference leading back to it, directly or through other files,
// is refused instead of being read again without end. Scopes nest.
class BehaviourReadScope {
public:
    // QXException naming the file when it is already being read.
    explicit BehaviourReadScope(const std::string& path);
    ~BehaviourReadScope();
    BehaviourReadScope(const BehaviourReadScope&) = delete;
    BehaviourReadScope& operator=(const BehaviourReadScope&) = delete;

    // The file of the innermost scope; empty when no file is being read.
    static std::string getCurrentFile();
};
