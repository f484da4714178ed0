#pragma once

// The evolution layer's part of the program's registration: the script
// names of the task manager, the template parameters, the task parameters,
// the population settings, the run parameters, the run options and the
// evolve engine, then the evaluator kinds and the selection methods of their
// factories, and last the setup's document kind "EvolveEngine" with the
// World's creator of the project's evolution setup. Runs once per process,
// after the runtime layer's registerRuntimeClasses (so after the behaviour
// layer's registerBehaviourClasses); a second run throws
// DuplicateNameException.
void registerEvolutionClasses();
