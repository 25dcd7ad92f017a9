// A build written as the game's power string, the value of its forcepowers variable.
#pragma once

#include "model/build_model.h"

#include <string>

// 22 characters: rank number, "-1-" or "-2-", then one level digit for each of the game's 18
// powers in the game's own order.
std::string format_forces(TSide side, int rank, const TLevels &levels);
