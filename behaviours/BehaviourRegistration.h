#pragma once

// The behaviour layer's part of the program's registration: the chromosome
// descriptor's settings, the interpreters' script name and grid property,
// the creator of evolved individuals among the managed documents, the
// state-machine editor view's options, the behaviour event's kind and the
// reader of the individual a project names for the World to run. Runs once
// per process, after the base library's registerBaseClasses and the events'
// registerEventClasses; a second run throws DuplicateNameException.
void registerBehaviourClasses();
