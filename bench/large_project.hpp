#pragma once
// The project of 1,000 HRUs that the speed programs run on, made from the
// demo project: its three subbasins (eight HRUs) repeated 125 times, each
// subbasin with a reach of its own, the reaches joined by additions.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace tavisk::bench {

namespace fs = std::filesystem;

inline constexpr int groups = 125;  // of the demo's three subbasins with 3, 2 and 3 HRUs

// A command line of the watershed configuration.
inline std::string command_line(const char* name, int code, int out, int first, int second, int gis) {
    char line[128];
    std::snprintf(line, sizeof line, "%-10s%6d%6d%6d%6d%6d%6.1f%9d  0", name, code, out, first, second, 0, 0.0, gis);
    return line;
}

// A record of file.cio (numbered from 1) that a program changes, in place.
using MasterRecordEdit = std::function<void(int record, std::string& line)>;

// Writes the configuration of the large project in `folder` and points its
// file.cio at it; `edit`, when given, changes further records of file.cio.
inline void make_project(const fs::path& folder, const MasterRecordEdit& edit = nullptr) {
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
        if (record == 7) line = "big.fig";
        if (edit) edit(record, line);
        cio << line << "\n";
    }
    in.close();
    std::ofstream(folder / "file.cio") << cio.str();
}

// A fresh folder in the temporary directory, named after the program and
// this process, holding a copy of the demo project made large.
inline fs::path make_project_folder(const fs::path& demo, const std::string& program,
                                    const MasterRecordEdit& edit = nullptr) {
    const fs::path folder = fs::temp_directory_path() / ("tavisk-" + program + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(demo)) fs::copy_file(entry.path(), folder / entry.path().filename());
    make_project(folder, edit);
    return folder;
}

}  // namespace tavisk::bench
