#pragma once
// A store with the output files of the period closes open, and the output
// steps of the year and day loops run over a run's calendar.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "output/output.hpp"
#include "output_fixture.hpp"
#include "platform/units.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"
#include "state/scenario.hpp"

namespace tavisk::testing {

// The tests of the closes read and set the store by its own names.
using namespace tavisk::parm;

// The store of a small basin of 100 ha with every output file of the closes
// open, printing basin lines, no option set.
class PeriodCloseTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        prepare_store(demo_counts());
        for (const auto& [unit, name] : std::vector<std::pair<int, std::string>>{
                 {2, "output.std"}, {8, "output.rsv"}, {9995, "output.pst"}, {129, "soilst.out"},
                 {141, "tempvel.out"}, {16, "chan.deg"}, {121, "output.sol"}, {11123, "hyd.out"}, {18, "kolv.qst"}})
            io::open_output(unit, name);
    }
    void prepare_store(const Counts& counts) {
        create(counts);
        zeroini();
        parm::prog = "KOLV  test version line";
        for (int k = 1; k <= 60; ++k) title(k) = "";
        iscen = 1;
        isproj = 0;
        iprint = 1;
        da_ha = 100.0f;
        iyr = 2001;
        nbyr = 1;
    }

    // The output steps of the year and day loops over the run's calendar,
    // with the day's values set by `fill_day` (curyr, i and i_mo hold the day).
    // The tables of the HRUs, subbasins and reaches are another work's: the
    // daily step runs as with yearly printing and the closes as with daily
    // printing, which call none of them.
    void run(const std::function<void()>& fill_day) {
        for (std::int32_t year = 1; year <= nbyr; ++year) {
            curyr = year;
            sim_inityr();
            leapyr = iyr % 4 == 0 ? 0 : 1;
            id1 = year == 1 && idaf > 0 ? idaf : 1;
            const std::int32_t last = year == nbyr && idal > 0 ? idal : 366 - leapyr;
            iida = id1;
            xmon();
            for (std::int32_t day = id1; day <= last; ++day) {
                i = day;
                sim_initday();
                if (curyr > nyskip) ndmo(i_mo) += 1;
                fill_day();
                if (curyr > nyskip) {
                    iprint = 2;
                    writed();
                    iprint = 1;
                    iida = i + 1;
                    xmon();
                    writem();
                } else {
                    iida = i + 1;
                    xmon();
                }
            }
            iyr += 1;
        }
    }

    // The month lines of "output.std": the month and its precipitation.
    std::vector<std::pair<int, float>> monthly_lines() {
        std::vector<std::pair<int, float>> months;
        for (const std::string& line : lines_of("output.std")) {
            if (line.size() < 12) continue;
            const int period = std::stoi(line.substr(0, 5));
            if (period <= 12) months.emplace_back(period, std::stof(line.substr(5, 7)));
        }
        return months;
    }
};

}  // namespace tavisk::testing
