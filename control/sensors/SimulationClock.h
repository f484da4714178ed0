#pragma once

// The simulated time in seconds of the live scene's physics world; 0 while
// there is no scene or it holds no physics world.
float readSimulationTime();
