#pragma once

#include <string>
#include <vector>

// The names of the material interactions of the engine settings read last,
// in the order of their set; the choices of a material pair's interaction.
// Empty until settings are read. Replaced only by the engine settings
// reader, on the GUI thread while no simulation runs.
const std::vector<std::string>& listedInteractionNames();
void replaceListedInteractionNames(std::vector<std::string> names);
