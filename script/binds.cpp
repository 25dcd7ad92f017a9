/*
 * Builds the script text from two ready-made power strings and a key name, and separately checks
 * both budgets.
 */
#include "binds.h"

std::string create_binds(
    const std::string &lforces, const std::string &dforces, const std::string &key, bool use_visualization)
{
    // The inner quotes are written plainly: the game's console takes them as they are.
    std::string script;
    // Each variable rebinds the key to the other one as it runs, so successive presses alternate
    // between fstn and rstn.
    script += "set fstn \"set forcepowers " + lforces;
    script += "; echo \"Light Side\";echo \"Light Side\";echo \"Light Side\";bind " + key;
    script += " vstr rstn;forcechanged;";
    if (use_visualization)
        script += "set cg_drawfps 1";
    script += "\"\r\n";
    script += "set rstn \"set forcepowers " + dforces;
    script += "; echo \"Dark Side\";echo \"Dark Side\";echo \"Dark Side\";bind " + key;
    script += " vstr fstn;forcechanged;";
    if (use_visualization)
        script += "set cg_drawfps 0";
    script += "\"\r\n";
    // The key starts on fstn, so the first press applies the Light build; this last line has no
    // line break.
    script += "bind " + key + " vstr fstn";
    return script;
}

std::vector<std::string> overspending_warnings(const TBuildModel &model)
{
    std::vector<std::string> warnings;
    const char *const text = "Warning: You spent more points than possible for the rank you selected. ";
    // Spending exactly the budget leaves 0 and gives no warning.
    if (model.points_left(TSide::Light) < 0)
        warnings.push_back(std::string(text) + "(Light Side)");
    if (model.points_left(TSide::Dark) < 0)
        warnings.push_back(std::string(text) + "(Dark Side)");
    return warnings;
}
