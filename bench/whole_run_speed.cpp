// Time of a whole run of a project of 1,000 HRUs over 10 simulated years:
// every day of the land phase, the routing and the output writers, as the
// host program runs it. Prints the wall time, the HRU-days per second, the
// bytes of the output files and the peak resident size per HRU.
//
// The project is made from the demo project as for read_project_speed: its
// three subbasins (eight HRUs) repeated 125 times, each subbasin with a reach
// of its own, the reaches joined by additions; the weather is generated, so
// that any number of years can be run.
// Usage: whole_run_speed DEMO_FOLDER WORK_FOLDER PRINT [YEARS]
//   PRINT: monthly or daily (daily also selects every HRU, subbasin and
//   reach variable, which the demo does already)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "large_project.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Sets the master control file of the large project: the years, generated
// weather, the print frequency.
void set_master_records(int record, std::string& line, int years, int print) {
    switch (record) {
        case 8: line = std::to_string(years) + "          years simulated"; break;
        case 14: line = "2          precipitation source (2: generated)"; break;
        case 18: case 19: case 20: case 22: case 23: case 24: line = "0"; break;
        case 21: line = "2          temperature source (2: generated)"; break;
        case 35: case 39: line.clear(); break;  // no gauge files
        case 59: line = std::to_string(print) + "          print frequency"; break;
        default: break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: whole_run_speed DEMO_FOLDER WORK_FOLDER monthly|daily [YEARS]\n");
        return 2;
    }
    const fs::path demo = fs::absolute(argv[1]);
    const fs::path folder = fs::absolute(argv[2]);
    const std::string mode = argv[3];
    const int years = argc > 4 ? std::atoi(argv[4]) : 10;
    if (!fs::exists(demo / "file.cio") || (mode != "monthly" && mode != "daily") || years < 1) {
        std::fprintf(stderr, "whole_run_speed: no demo project in %s, or a bad mode or year count\n", demo.c_str());
        return 2;
    }
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::set<std::string> inputs;
    for (const auto& entry : fs::directory_iterator(demo)) {
        fs::copy_file(entry.path(), folder / entry.path().filename());
        inputs.insert(entry.path().filename().string());
    }
    const int print = mode == "daily" ? 1 : 0;
    tavisk::bench::make_project(folder, [&](int record, std::string& line) { set_master_records(record, line, years, print); });
    inputs.insert("big.fig");
    fs::current_path(folder);

    const auto start = Clock::now();
    try {
        tavisk::kolv2005();
    } catch (const tavisk::RunStopped& stopped) {
        std::fprintf(stderr, "%s\n", stopped.message().c_str());
        return 1;
    }
    tavisk::io::flush_all();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (!inputs.count(entry.path().filename().string())) bytes += entry.file_size();

    const int hrus = 8 * tavisk::bench::groups;
    // Days of the years 2015 on.
    int days = 0;
    for (int year = 2015; year < 2015 + years; ++year)
        days += (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 366 : 365;
    std::printf("%s printing: %d HRUs, %d days, %.3f s, %.0f HRU-days/s, %ju bytes written, peak %ld kB, %.1f kB per HRU\n",
                mode.c_str(), hrus, days, seconds, static_cast<double>(hrus) * days / seconds, bytes,
                usage.ru_maxrss, static_cast<double>(usage.ru_maxrss) / hrus);
    return 0;
}
