#pragma once

// Shared by the stand-ins of the connector libraries: each call is recorded
// as "name(argument)" on a line of its own, and each function answers what
// the test set for it (false until then). The tests reach these through
// the same library the connector loaded.
#include <cstring>
#include <map>
#include <string>

#define CONNECTOR_STAND_IN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string& standInCallLog()
{
    static std::string log;
    return log;
}

std::map<std::string, bool>& standInAnswers()
{
    static std::map<std::string, bool> answers;
    return answers;
}

bool standInRecord(const char* function, const char* argument)
{
    standInCallLog() += std::string(function) + "(" + (argument ? argument : "") + ")\n";
    const auto found = standInAnswers().find(function);
    return found != standInAnswers().end() && found->second;
}

} // namespace

CONNECTOR_STAND_IN_EXPORT const char* standInCalls()
{
    return standInCallLog().c_str();
}

CONNECTOR_STAND_IN_EXPORT void standInReset()
{
    standInCallLog().clear();
    standInAnswers().clear();
}

CONNECTOR_STAND_IN_EXPORT void standInSetAnswer(const char* function, bool answer)
{
    standInAnswers()[function] = answer;
}
