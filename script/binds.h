// The bind script: three console lines for the game's autoexec.cfg that make one key switch
// between the Light and the Dark build.
#pragma once

#include "model/build_model.h"

#include <string>
#include <vector>

std::string create_binds(
    const std::string &lforces, const std::string &dforces, const std::string &key, bool use_visualization);

// The messages "Create binds" shows before the script, Light first: one for each side whose
// build spends more than its budget.
std::vector<std::string> overspending_warnings(const TBuildModel &model);
