#pragma once

// The sensors' part of the program's registration: the script names of
// every sensor, the metabody kinds, the world kinds, the stored kinds, the
// compound kinds, and the hooks through which the scene reaches them (the World's sensor reader, the body
// parts' pair-collision lookup, the run-time character's pair cache). Run
// once, from registerControlClasses.
void registerSensorClasses();
