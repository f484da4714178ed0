#pragma once

// The evolution layer's part of the program's registration of script names:
// the task manager's, the template parameters' and the task parameters'.
// Runs once per process, after the behaviour layer's
// registerBehaviourClasses; a second run throws DuplicateNameException.
void registerEvolutionClasses();
