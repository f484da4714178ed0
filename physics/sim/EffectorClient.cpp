#include "physics/sim/EffectorClient.h"

void EffectorClient::bindToCharacter(const std::string&, Character*) {}
