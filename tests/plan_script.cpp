// What the core makes of a plan, for the tests that play the same plan on a real program and
// compare: plan_script PLAN KEY [visualization]. PLAN is a line of moves as tests/plans.h reads
// them ("Lr0 L1=3"). Prints the warnings "Create binds" shows, one a line, then a NUL byte and the
// bind script, byte for byte.
#include "recording_display.h"
#include "script/binds.h"
#include "script/forces.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "visualization") != 0)) {
        std::fprintf(stderr, "usage: %s PLAN KEY [visualization]\n", argv[0]);
        return 2;
    }
    RecordedModel m(true);
    play(m, QString::fromUtf8(argv[1]));
    m.model.bind_key = argv[2];
    std::string out;
    for (const std::string &warning : overspending_warnings(m.model))
        out += warning + '\n';
    out += '\0';
    const TBuildModel &model = m.model;
    out += create_binds(format_forces(TSide::Light, model.lrank(), model.build(TSide::Light).levels),
        format_forces(TSide::Dark, model.drank(), model.build(TSide::Dark).levels), model.bind_key, argc == 4);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
