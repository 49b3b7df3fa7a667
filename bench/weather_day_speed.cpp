// Time of the day's weather (clicon) for the 1,000-HRU project that
// read_project_speed builds from the demo: every element generated, and every
// element measured (precipitation, temperature, solar radiation, humidity and
// wind read from files of the same number of days). Prints microseconds per
// HRU-day for both. Usage: weather_day_speed [DEMO_FOLDER] [YEARS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "input/input.hpp"
#include "large_project.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"
#include "weather/weather.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int first_year = 2015;

int days_of(int year) { return year % 4 == 0 ? 366 : 365; }

// Measured files of `years` years: two rain gauges, one temperature gauge,
// one gauge each of radiation, humidity and wind; every tenth day of the
// second rain gauge is missing.
void make_weather_files(const fs::path& folder, int years) {
    std::ofstream rain(folder / "benchpcp.pcp"), temperature(folder / "benchtmp.tmp");
    std::ofstream solar(folder / "bench.slr"), humidity(folder / "bench.hmd"), wind(folder / "bench.wnd");
    rain << "rain\ngauges\ntitle\n        300  450\n";
    temperature << "temperature\ngauges\ntitle\n              300\n";
    solar << "solar\n";
    humidity << "humidity\n";
    wind << "wind\n";
    char line[128];
    int count = 0;
    for (int year = first_year; year < first_year + years; ++year) {
        for (int day = 1; day <= days_of(year); ++day, ++count) {
            const float rain1 = count % 3 == 0 ? 4.5f + static_cast<float>(count % 7) : 0.0f;
            const float rain2 = count % 10 == 0 ? -99.0f : rain1 * 1.2f;
            std::snprintf(line, sizeof line, "%4d%3d%5.1f%5.1f\n", year, day, rain1, rain2);
            rain << line;
            std::snprintf(line, sizeof line, "%4d%3d%5.1f%5.1f\n", year, day, 12.0f + static_cast<float>(count % 9),
                          2.0f + static_cast<float>(count % 5));
            temperature << line;
            std::snprintf(line, sizeof line, "%4d%3d%8.3f\n", year, day, 8.0f + static_cast<float>(count % 11));
            solar << line;
            std::snprintf(line, sizeof line, "%4d%3d%8.3f\n", year, day, 0.5f + 0.03f * static_cast<float>(count % 12));
            humidity << line;
            std::snprintf(line, sizeof line, "%4d%3d%8.3f\n", year, day, 1.0f + 0.2f * static_cast<float>(count % 13));
            wind << line;
        }
    }
}

void read_project() {
    using namespace tavisk;
    io::open_output(9999, "stdio.out");
    getallo();
    allocate_parms();
    tavisk::read_project();
}

// Runs the weather of every day of `years` years; returns the seconds spent
// in clicon.
double run_days(int years) {
    using namespace tavisk;
    using namespace tavisk::parm;
    double seconds = 0.0;
    iyr = first_year;
    for (int year = 0; year < years; ++year, ++iyr) {
        leapyr = iyr % 4 == 0 ? 0 : 1;
        id1 = 1;
        for (int day = 1; day <= days_of(iyr); ++day) {
            i = day;
            iida = day;
            xmon();
            sim_initday();
            const auto start = Clock::now();
            clicon();
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    return seconds;
}

void set_sources(int source) {
    using namespace tavisk::parm;
    pcpsim = tmpsim = slrsim = rhsim = wndsim = source;
    ipet = 1;  // Penman-Monteith: wind is part of the day's weather
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tavisk::parm;
    const fs::path demo = argc > 1 ? fs::path(argv[1]) : fs::path("examples/demo");
    const int years = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
    if (!fs::exists(demo / "file.cio")) {
        std::fprintf(stderr, "weather_day_speed: no demo project in %s\n", demo.c_str());
        return 2;
    }
    const fs::path folder = tavisk::bench::make_project_folder(demo, "weather-speed");
    make_weather_files(folder, years);
    fs::current_path(folder);

    double generated = 0.0, measured = 0.0;
    long hru_days = 0;
    try {
        read_project();
        // All generated.
        set_sources(2);
        generated = run_days(years);

        // All measured: the bench's files, every subbasin on the first gauge
        // of radiation, humidity and wind and on its own rain gauge.
        set_sources(1);
        rfile(1) = "benchpcp.pcp";
        tfile(1) = "benchtmp.tmp";
        slrfile = "bench.slr";
        rhfile = "bench.hmd";
        wndfile = "bench.wnd";
        nstot = nhtot = nwtot = 1;
        for (int sub = 1; sub <= subtot; ++sub) {
            isgage(sub) = 1;
            ihgage(sub) = 1;
            iwgage(sub) = 1;
        }
        tavisk::openwth();
        ifirstpcp.fill(1);
        ifirstt.fill(1);
        ifirsts = ifirsth = ifirstw = 1;
        measured = run_days(years);
        long days = 0;
        for (int year = first_year; year < first_year + years; ++year) days += days_of(year);
        hru_days = days * nhru;
        std::printf("project: %d subbasins, %d HRUs, %ld days\n", subtot, nhru, days);
        tavisk::io::close_all();
        tavisk::deallocate_parms();
    } catch (const tavisk::RunStopped& stopped) {
        std::fprintf(stderr, "%s\n", stopped.message().c_str());
        return 1;
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);

    std::printf("weather of a day, all generated: %.3f us per HRU-day\n", 1e6 * generated / static_cast<double>(hru_days));
    std::printf("weather of a day, all measured:  %.3f us per HRU-day\n", 1e6 * measured / static_cast<double>(hru_days));
    return 0;
}
