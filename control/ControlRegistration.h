#pragma once

// The character control library's part of the program's registration:
// installs the creator through which the scene makes run-time characters and
// registers the effector kinds and the effectors' script names.
// Once per process; a second call throws QXException.
void registerControlClasses();
