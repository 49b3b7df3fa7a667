// Time of an analysis rerun on a project of 1,000 HRUs simulating one year
// with monthly printing: the whole rerun, and within it the return to the
// start state with the re-reading of the project, which every one of the
// thousands of runs of a calibration pays again.
//
// The project is made from the demo project as for read_project_speed.
// Usage: rerun_speed [DEMO_FOLDER] [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/analysis.hpp"
#include "input/input.hpp"
#include "large_project.hpp"
#include "output/output.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"
#include "state/scenario.hpp"
#include "state/start_state.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The reading of the first run, as the entry routine does it.
void first_read() {
    using namespace tavisk;
    io::open_output(9999, "stdio.out");
    getallo();
    allocate_parms();
    keep_start_state();
    tavisk::read_project();
    parm::iscen = 1;
}

// The part of a rerun before its simulation: back to the start state, the
// count, the start values, the reading, the change and the derived
// initialisation.
void reread(const double* x, const std::int32_t* code, const std::int32_t* objects, const std::int32_t* count,
            const std::int32_t* method) {
    using namespace tavisk;
    for (int unit = 1; unit <= 2000; ++unit)
        if (io::is_open(unit)) io::rewind(unit);
    restore_start_state();
    getallo2();
    zero0();
    zero1();
    zero2a();
    zero2b();
    zeroini();
    read_project([&] { changepar(x, 1, code, objects, count, method); });
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path demo = argc > 1 ? fs::path(argv[1]) : fs::path("examples/demo");
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    if (!fs::exists(demo / "file.cio")) {
        std::fprintf(stderr, "rerun_speed: no demo project in %s\n", demo.c_str());
        return 2;
    }
    // One simulated year, printed monthly.
    const fs::path folder = tavisk::bench::make_project_folder(demo, "rerun-speed", [](int record, std::string& line) {
        if (record == 8) line = "1          years simulated";
        if (record == 59) line = "0          print frequency (0 monthly, 1 daily, 2 yearly)";
    });
    fs::current_path(folder);

    // Curve number 70 for every HRU.
    std::vector<std::int32_t> objects(tavisk::max_objects, 0);
    const double x = 70.0;
    const std::int32_t code = 10, count = 5000, method = 1;
    std::vector<double> reread_seconds, rerun_seconds;
    std::string stopped_at;
    try {
        first_read();
        std::printf("project: %d subbasins, %d HRUs, %d reaches\n", tavisk::parm::subtot, tavisk::parm::nhru,
                    tavisk::parm::nrch);
        for (int round = 0; round < rounds; ++round) {
            auto start = Clock::now();
            reread(&x, &code, objects.data(), &count, &method);
            reread_seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            start = Clock::now();
            try {
                tavisk::rerun(&x, 1, &code, objects.data(), &count, round + 1, &method, 0);
                rerun_seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            } catch (const tavisk::RunStopped& stopped) {
                // A build without the simulation stops the rerun at its first missing routine.
                stopped_at = stopped.message();
            }
        }
    } catch (const tavisk::RunStopped& stopped) {
        std::fprintf(stderr, "%s\n", stopped.message().c_str());
        return 1;
    }
    tavisk::io::close_all();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);

    const double reread_ms = 1000.0 * median(reread_seconds);
    std::printf("re-read (start state, count, start values, reading, change, initialisation): median %.1f ms of %d\n",
                reread_ms, rounds);
    if (rerun_seconds.empty()) {
        std::printf("the rerun does not simulate in this build (%s): no share\n", stopped_at.c_str());
        return 0;
    }
    const double rerun_ms = 1000.0 * median(rerun_seconds);
    std::printf("whole rerun, one year monthly: median %.1f ms; re-read share %.1f %%\n", rerun_ms,
                100.0 * reread_ms / rerun_ms);
    return 0;
}
