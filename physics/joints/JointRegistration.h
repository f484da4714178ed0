#pragma once

// The joint layer's part of the program's registration of script names and
// class kinds: the joint kinds in the joint factory, the node kinds among
// the scene's child-node kinds, the joints' script names, and the creator
// through which the scene makes stored joints. Runs once per process, after
// registerNodeClasses; a second run throws DuplicateNameException.
void registerJointClasses();
