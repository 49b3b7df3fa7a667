// Writing speed of the HRU and reach tables in a daily-printing run of a
// project of 1,000 HRUs, and a byte-for-byte check of the HRU row against the
// reference program bench/write_row.f90 of the shared I/O folder.
//
// The project is made from the demo project as the project-reading bench
// makes it: its three subbasins (eight HRUs) repeated 125 times, each with a
// reach of its own. After the project is read:
//  1. Same values: 200,000 yearly HRU rows of HRU 1 whose identification
//     fields and first 68 values are those that the reference program writes
//     when it passes 69 reals (the area and 68 values), so that the two files
//     can be compared. (A daily row always shows a yield of 0 and a period
//     row no water-table depths, so no HRU row takes all 70 of the
//     reference's values.)
//  2. A daily run: DAYS days of every HRU's daily row (every value chosen)
//     and every reach's daily row (every value chosen); only the calls of
//     hruday and rchday are timed.
//
//   table_write_speed DEMO_FOLDER SAME_OUT [DAYS]
// prints the seconds and bytes of each part.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "input/input.hpp"
#include "large_project.hpp"
#include "output/output.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace tavisk::parm;

constexpr int same_rows = 200000;
constexpr int reals = 71;

void read_project() {
    using namespace tavisk;
    io::open_output(9999, "stdio.out");
    getallo();
    allocate_parms();
    tavisk::read_project();
}

// A store value x for which value(x) is exactly `wanted`: the first guess,
// or the nearest float to it that gives `wanted` (a sum over the year's days
// divided by them, a stress subtracted from 1).
float inverse(const std::function<float(float)>& value, float wanted, float guess) {
    if (value(guess) == wanted) return guess;
    float below = guess;
    float above = guess;
    for (int step = 0; step < 64; ++step) {
        below = std::nextafter(below, -INFINITY);
        above = std::nextafter(above, INFINITY);
        if (value(below) == wanted) return below;
        if (value(above) == wanted) return above;
    }
    return guess;
}

// The land phase's day values of HRU j, so that value k of its daily row is
// r[k] (k = 1..65, 67..70); r[0] is the area.
void set_day_values(int j, const float* r) {
    hru_km(j) = r[0];
    hru_ha(j) = 1.0f;
    subp(j) = r[1];
    snofall = r[2];
    snomlt = r[3];
    aird(j) = r[4];
    pet_day = r[5];
    etday = r[6];
    sol_cnsw(j) = r[7];
    sol_sw(j) = r[8];
    sepbtm(j) = r[9];
    rchrg(j) = r[10];
    gwseep = r[11];
    revapday = r[12];
    shallirr(j) = r[13];
    deepirr(j) = r[14];
    shallst(j) = r[15];
    deepst(j) = r[16];
    surfq(j) = r[17];
    tloss = r[19];
    qday = inverse([](float x) { return x + tloss; }, r[18], r[18] - r[19]);
    latq(j) = r[20];
    gw_q(j) = r[21];
    qdr(j) = r[22];
    cnday(j) = r[23];
    tmpav(j) = r[24];
    tmx(j) = r[25];
    tmn(j) = r[26];
    sol_tmp(2, j) = r[27];
    hru_ra(j) = r[28];
    sedyld(j) = r[29];
    usle = r[30];
    fertn = r[31];
    fertp = r[32];
    auton = r[33];
    autop = r[34];
    grazn = r[35];
    grazp = r[36];
    cfertn = r[37];
    cfertp = r[38];
    no3pcp = r[39];
    fixn = r[40];
    rmn2tl = r[41];
    hmntl = r[42];
    rwntl = r[43];
    rmptl = r[44];
    hmptl = r[45];
    rmp1tl = r[46];
    roctl = r[47];
    wdntl = r[48];
    nplnt(j) = r[49];
    pplnt(j) = r[50];
    sedorgn(j) = r[51];
    sedorgp(j) = r[52];
    sedminpa(j) = r[53];
    sedminps(j) = 0.0f;
    surqno3(j) = r[54];
    latno3(j) = r[55];
    percn(j) = r[56];
    no3gw(j) = r[57];
    surqsolp(j) = r[58];
    minpgw(j) = r[59];
    strsw(j) = 1.0f - r[60];
    strstmp(j) = 1.0f - r[61];
    strsn(j) = 1.0f - r[62];
    strsp(j) = 1.0f - r[63];
    bio_ms(j) = r[64];
    laiday(j) = r[65];
    bactrop = r[67];
    bactsedp = 0.0f;
    bactrolp = r[68];
    bactsedlp = 0.0f;
    wtab(j) = r[69];
    wtabelo = r[70];
}

// The year sums and growth values of HRU j, so that value k of its yearly
// row is r[k] (k = 1..68), in a year of `days` days.
void set_year_values(int j, const float* r, float days) {
    hru_km(j) = r[0];
    const int items[69] = {0,  1,  2,  3,  22, 25, 12, 21, 0,  11, 9,  8,  7,  23, 24, 0,  0,  19, 4,  13, 5,  6,  10,
                           20, 57, 55, 56, 30, 58, 14, 61, 45, 46, 28, 29, 26, 27, 17, 18, 54, 47, 52, 49, 50, 53, 51,
                           43, 44, 48, 40, 42, 35, 36, 67, 37, 38, 41, 65, 39, 66, 31, 32, 33, 34, 0,  0,  0,  63, 64};
    for (int k = 1; k <= 68; ++k) {
        if (items[k] == 0) continue;
        const bool mean = k == 7 || (k >= 23 && k <= 28);
        hruyro(items[k], j) =
            mean ? inverse([days](float x) { return x / days; }, r[k], r[k] * days) : r[k];
    }
    sol_sw(j) = r[8];
    shallst(j) = r[15];
    deepst(j) = r[16];
    bio_yrms(j) = r[64];
    lai_yrmx(j) = r[65];
    yldanu(j) = r[66];
}

// The reference program's values for row i (from 1): r[k] moves by 0.013
// times a step between -8 and 8 on every row.
void next_reference_values(float* r, int row) {
    for (int k = 1; k <= reals; ++k)
        r[k - 1] = r[k - 1] + 0.013f * static_cast<float>((row + k) % 17 - 8);
}
void first_reference_values(float* r) {
    for (int k = 1; k <= reals; ++k) r[k - 1] = static_cast<float>(k) * 1.37f - 20.0f;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: table_write_speed DEMO_FOLDER SAME_OUT [DAYS]\n");
        return 2;
    }
    const fs::path demo = fs::absolute(argv[1]);
    const fs::path same_out = fs::absolute(argv[2]);
    const int days = argc > 3 ? std::max(1, std::atoi(argv[3])) : 200;
    if (!fs::exists(demo / "file.cio")) {
        std::fprintf(stderr, "table_write_speed: no demo project in %s\n", demo.c_str());
        return 2;
    }
    const fs::path folder = tavisk::bench::make_project_folder(demo, "table-speed");
    fs::current_path(folder);

    try {
        read_project();
        std::printf("project: %d subbasins, %d HRUs, %d reaches\n", subtot, nhru, subtot);
        iscen = 1;
        isproj = 0;
        ilog = 0;
        itoth = mhru;
        for (int j = 1; j <= ipdhru.extent(1); ++j) ipdhru(j) = j;
        ipdhru(1) = 1;

        // 1. Same values as the reference program, as yearly rows of HRU 1.
        const int kept_hrus = nhru;
        nhru = 1;
        for (int k = 1; k <= 70; ++k) ipdvas(k) = k;
        itots = 68;
        tavisk::io::close(3);
        tavisk::io::open_output(3, same_out.string());
        const int plant = 1;
        cpnm(plant) = "ST01";
        nro(1) = 1;
        icr(1) = 1;
        idplt(1, 1, 1) = plant;
        nmgt(1) = 0;
        leapyr = 1;
        float r[reals];
        first_reference_values(r);
        double same_seconds = 0.0;
        for (int row = 1; row <= same_rows; ++row) {
            next_reference_values(r, row);
            hrugis(1) = 20000101 + row % 28;
            hru_sub(1) = row % 12 + 1;
            nmgt(1) = row % 28 + 1;
            iyr = row % 366 + 1;
            set_year_values(1, r, 365.0f);
            const auto start = Clock::now();
            tavisk::hruyr();
            same_seconds += seconds_since(start);
        }
        tavisk::io::close(3);
        std::printf("same values: %.3f s for %d rows, %ju bytes\n", same_seconds, same_rows,
                    static_cast<std::uintmax_t>(fs::file_size(same_out)));

        // 2. The daily run: every HRU and every reach, every value.
        nhru = kept_hrus;
        itots = 70;
        for (int k = 1; k <= 42; ++k) ipdvar(k) = k;
        itotr = 42;
        tavisk::io::open_output(3, "output.hru");
        tavisk::io::open_output(7, "output.rch");
        double hru_seconds = 0.0;
        double reach_seconds = 0.0;
        first_reference_values(r);
        for (int day = 1; day <= days; ++day) {
            iida = day;
            for (int j = 1; j <= nhru; ++j) {
                next_reference_values(r, day * 7 + j);
                set_day_values(j, r);
                r[0] = std::fabs(r[0]);  // an area that shows in its field
                hru_km(j) = r[0];
                ihru = j;
                inum1 = hru_sub(j);
                const auto start = Clock::now();
                tavisk::hruday();
                hru_seconds += seconds_since(start);
            }
            for (int reach = 1; reach <= subtot; ++reach)
                for (int k = 1; k <= 54; ++k) rchdy(k, reach) = r[(k + reach) % reals] * 10.0f;
            const auto start = Clock::now();
            tavisk::rchday();
            reach_seconds += seconds_since(start);
        }
        tavisk::io::close(3);
        tavisk::io::close(7);
        const auto hru_bytes = fs::file_size("output.hru");
        const auto reach_bytes = fs::file_size("output.rch");
        std::printf("daily HRU table: %.3f s, %ju bytes, %d rows\n", hru_seconds,
                    static_cast<std::uintmax_t>(hru_bytes), days * nhru);
        std::printf("daily reach table: %.3f s, %ju bytes, %d rows\n", reach_seconds,
                    static_cast<std::uintmax_t>(reach_bytes), days * subtot);
        std::printf("tables: %.0f bytes/s\n",
                    static_cast<double>(hru_bytes + reach_bytes) / (hru_seconds + reach_seconds));
        tavisk::io::close_all();
    } catch (const tavisk::RunStopped& stopped) {
        std::fprintf(stderr, "%s\n", stopped.message().c_str());
        return 1;
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);
    return 0;
}
