// Time to read a whole project of 1,000 HRUs, as every run and every analysis
// rerun reads it: the counting pass, the creation of the store, every input
// file, the derived initialisation and the opening of the weather files.
//
// The project is made from the demo project: its three subbasins (eight HRUs)
// repeated 125 times, each subbasin with a reach of its own, the reaches
// joined by additions. Usage: read_project_speed [DEMO_FOLDER] [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "large_project.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void read_project() {
    using namespace tavisk;
    io::open_output(9999, "stdio.out");
    getallo();
    allocate_parms();
    tavisk::read_project();
    openwth();
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path demo = argc > 1 ? fs::path(argv[1]) : fs::path("examples/demo");
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    if (!fs::exists(demo / "file.cio")) {
        std::fprintf(stderr, "read_project_speed: no demo project in %s\n", demo.c_str());
        return 2;
    }
    const fs::path folder = tavisk::bench::make_project_folder(demo, "read-speed");
    fs::current_path(folder);

    std::vector<double> seconds;
    try {
        for (int round = 0; round < rounds; ++round) {
            const auto start = Clock::now();
            read_project();
            seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            if (round == 0)
                std::printf("project: %d subbasins, %d HRUs, %d reaches, %d soil layers at most\n", tavisk::parm::subtot,
                            tavisk::parm::nhru, tavisk::parm::nrch, tavisk::parm::mlyr);
            tavisk::io::close_all();
            tavisk::deallocate_parms();
        }
    } catch (const tavisk::RunStopped& stopped) {
        std::fprintf(stderr, "%s\n", stopped.message().c_str());
        return 1;
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);

    std::sort(seconds.begin(), seconds.end());
    std::printf("whole read, %d rounds: best %.1f ms, median %.1f ms, worst %.1f ms\n", rounds, 1000.0 * seconds.front(),
                1000.0 * seconds[seconds.size() / 2], 1000.0 * seconds.back());
    return 0;
}
