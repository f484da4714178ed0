#pragma once

#include <string>

// The name of the event that tells a waiting process (an installer) that
// this program is up or going away.
inline constexpr const char* kInstanceEventName = "21E11051-7C72-4028-99F0-98FE669104EA";

// Sets the instance event when another process waits on it.
void signalInstanceEvent();
// Names the event signalInstanceEvent sets in this process in place of
// kInstanceEventName, which is the machine's: a test names one of its own
// that no other program or test run on the machine sets.
void setInstanceEventName(const std::string& name);

// The last resort: signals the instance event, shows the message with the
// caption "Error Message" and ends the process with exit code -1 (255).
[[noreturn]] void fatalError(const std::string& message);

// A message with the information icon.
void showInfoMessage(const std::string& caption, const std::string& text);
