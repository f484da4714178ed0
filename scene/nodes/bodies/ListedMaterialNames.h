#pragma once

#include <string>
#include <vector>

// The contact-material names that collision models may choose from: the
// material names of the engine settings read last, in their order, always
// holding "default" once settings have been read; empty before. Only the
// engine settings reader replaces the list; it runs on the GUI thread while
// no simulation runs, as do its readers.
const std::vector<std::string>& listedMaterialNames();
void replaceListedMaterialNames(std::vector<std::string> names);
