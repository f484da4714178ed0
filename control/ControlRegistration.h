#pragma once

// The character control library's part of the program's registration:
// installs the creator through which the scene makes run-time characters and
// the maker of the joints' default effectors, and registers the run-time and
// stored effector kinds and the effectors' and groups' script names.
// Once per process; a second call throws QXException.
void registerControlClasses();
