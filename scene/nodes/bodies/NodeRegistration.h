#pragma once

// The scene library's part of the program's registration: the nodes' script
// names, the node kinds, the pose loader, the channel kinds and the kinds of
// collision models. Runs once per process, after registerBaseClasses; a
// second run throws DuplicateNameException.
void registerNodeClasses();
