// The entry routine: one call runs the whole project in the working folder,
// from the banner in stdio.out to the release of the store.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <string>

#include "analysis/analysis.hpp"
#include "input/input.hpp"
#include "output/output.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"
#include "state/scenario.hpp"
#include "state/start_state.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace {

constexpr int stdio_unit = 9999;
// Analysis mode that runs only the analysis driver, no plain scenario.
constexpr int analysis_only = 4;

// How many scenarios the call runs: two runs with project option 1, one per
// forecast cycle, else one. Several scenarios start from the state saved
// here, after all input is read.
void decide_scenarios() {
    if (isproj == 2) hi_targ.fill(0.0f);
    if (isproj == 1) {
        parm::scenario = 2;
        storeinitial();
        return;
    }
    if (fcstcycles <= 1) {
        parm::scenario = 1;
    } else {
        parm::scenario = fcstcycles;
        storeinitial();
    }
}

}  // namespace

void kolv2005() {
    prog = "KOLV  Sept '05 VERSION2005";
    // Every file the run reads is a file of the project: a real in it must be
    // finite (the mode ends with the call, for a host that reads files of its
    // own afterwards).
    struct ProjectInput {
        bool before = io::project_input();
        ProjectInput() { io::set_project_input(true); }
        ~ProjectInput() { io::set_project_input(before); }
    } project_input;

    io::open_output(stdio_unit, "stdio.out");
    io::write_fmt(stdio_unit,
                  "(1x,'               KOLV2005               ',/,'      Kolvanda    ',/,"
                  "'               PC Version             ',/,' Program reading from file.cio . . . executing',/)");

    getallo();
    allocate_parms();
    // The state every analysis rerun starts from again.
    keep_start_state();

    read_project();

    std1();
    std2();
    openwth();
    headout();

    decide_scenarios();
    if (iclb != analysis_only) {
        const std::int32_t scenarios = parm::scenario;
        for (std::int32_t run = 1; run <= scenarios; ++run) {
            iscen = run;
            simulate();
            finalbal();
            writeaa();
            pestw();
            if (iscen < parm::scenario) rewind_init();
        }
    }

    for (i = 1; i <= 9; ++i) io::close(i);
    io::write_fmt(stdio_unit, "(/,' Execution successfully completed ')");

    iscen = 1;
    if (iclb > 0) automet();

    closefiles();
    deallocate_parms();
}

}  // namespace tavisk

// The entry routine of the library. A stopped run flushes and closes every
// unit, leaves its message on standard error and ends the process with its
// status, as a fatal input error ends the host. A completed run leaves every
// line it wrote on disk, also in the files that stay open.
extern "C" TAVISK_EXPORT void kolv2005_() {
    try {
        tavisk::kolv2005();
    } catch (const tavisk::RunStopped& stopped) {
        std::exit(tavisk::finish_stopped_run(stopped));
    } catch (const std::exception& failure) {
        std::exit(tavisk::finish_stopped_run(
            tavisk::RunStopped(std::string("tavisk: the run failed: ") + failure.what(), 1)));
    }
    tavisk::io::flush_all();
}
