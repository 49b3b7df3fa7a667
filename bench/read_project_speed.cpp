// Time to read a whole project of 1,000 HRUs, as every run and every analysis
// rerun reads it: the counting pass, the creation of the store, every input
// file, the derived initialisation and the opening of the weather files.
//
// The project is made from the demo project: its three subbasins (eight HRUs)
// repeated 125 times, each subbasin with a reach of its own, the reaches
// joined by additions. Usage: read_project_speed [DEMO_FOLDER] [ROUNDS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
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

// Writes the configuration of the large project and points file.cio at it.
void make_project(const fs::path& folder) {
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
    for (int record = 1; std::getline(in, line); ++record) cio << (record == 7 ? "big.fig" : line) << "\n";
    in.close();
    std::ofstream(folder / "file.cio") << cio.str();
}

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
    const fs::path folder = fs::temp_directory_path() / ("tavisk-read-speed-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(demo)) fs::copy_file(entry.path(), folder / entry.path().filename());
    make_project(folder);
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
