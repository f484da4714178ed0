#pragma once

// The events library's part of the program's registration: the script class
// "TriggeredEventData" with "enabled", then the kinds' own names, then the
// classes whose look-up continues in "TriggeredEventData"; installs the
// event factory as the scene document's event creator. Once per process; a
// second call throws QXException.
void registerEventClasses();
