#pragma once

// The evolution layer's part of the program's registration: the script
// names of the task manager, the template parameters, the task parameters
// and the population settings, then the evaluator kinds and the selection
// methods of their factories. Runs once per process, after the runtime
// layer's registerRuntimeClasses (so after the behaviour layer's
// registerBehaviourClasses); a second run throws DuplicateNameException.
void registerEvolutionClasses();
