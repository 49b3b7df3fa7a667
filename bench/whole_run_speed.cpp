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
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int groups = 125;  // of the demo's three subbasins with 3, 2 and 3 HRUs

std::string command_line(const char* name, int code, int out, int first, int second, int gis) {
    char line[128];
    std::snprintf(line, sizeof line, "%-10s%6d%6d%6d%6d%6d%6.1f%9d  0", name, code, out, first, second, 0, 0.0, gis);
    return line;
}

// Writes the configuration of the large project and sets the master control
// file: the configuration, the years, generated weather, the print frequency.
void make_project(const fs::path& folder, int years, int print) {
    const int subbasins = 3 * groups;
    std::ostringstream fig;
    fig << "* demo subbasins repeated: " << subbasins << " subbasins, " << 8 * groups << " HRUs\n";
    for (int sub = 1; sub <= subbasins; ++sub) {
        fig << command_line("subbasin", 1, sub, sub, 0, sub) << "\n";
        fig << "          sub" << (sub - 1) % 3 + 1 << ".sub\n";
    }
    for (int reach = 1; reach <= subbasins; ++reach) {
        const int kind = (reach - 1) % 3 + 1;
        fig << command_line("reach", 2, subbasins + reach, reach, reach, 0) << "\n";
        fig << "          rch" << kind << ".rte     rch" << kind << ".swq\n";
    }
    int sum = 2 * subbasins + 1;
    fig << command_line("add", 5, sum, subbasins + 1, subbasins + 2, 0) << "\n";
    for (int reach = 3; reach <= subbasins; ++reach, ++sum)
        fig << command_line("add", 5, sum + 1, sum, subbasins + reach, 0) << "\n";
    fig << command_line("end", 0, 0, 0, 0, 0) << "\n";
    std::ofstream(folder / "big.fig") << fig.str();

    std::ifstream in(folder / "file.cio");
    std::ostringstream cio;
    std::string line;
    for (int record = 1; std::getline(in, line); ++record) {
        switch (record) {
            case 7: cio << "big.fig\n"; break;
            case 8: cio << years << "          years simulated\n"; break;
            case 14: cio << "2          precipitation source (2: generated)\n"; break;
            case 18: case 19: case 20: case 22: case 23: case 24: cio << "0\n"; break;
            case 21: cio << "2          temperature source (2: generated)\n"; break;
            case 35: case 39: cio << "\n"; break;  // no gauge files
            case 59: cio << print << "          print frequency\n"; break;
            default: cio << line << "\n";
        }
    }
    in.close();
    std::ofstream(folder / "file.cio") << cio.str();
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
    make_project(folder, years, mode == "daily" ? 1 : 0);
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

    const int hrus = 8 * groups;
    // Days of the years 2015 on.
    int days = 0;
    for (int year = 2015; year < 2015 + years; ++year)
        days += (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 366 : 365;
    std::printf("%s printing: %d HRUs, %d days, %.3f s, %.0f HRU-days/s, %ju bytes written, peak %ld kB, %.1f kB per HRU\n",
                mode.c_str(), hrus, days, seconds, static_cast<double>(hrus) * days / seconds, bytes,
                usage.ru_maxrss, static_cast<double>(usage.ru_maxrss) / hrus);
    return 0;
}
