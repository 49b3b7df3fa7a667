#pragma once
// A store of two subbasins (three HRUs and two HRUs) with monthly weather
// statistics, in a scratch folder, for the tests of the day's weather.
#include <cmath>
#include <string>

#include "../input/scratch_project.hpp"
#include "platform/io.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"
#include "services/services.hpp"

namespace tavisk::testing::weather {

using namespace tavisk::parm;

// Days of the year on which each month starts, in a year of 365 days.
inline int month_of(int day) {
    static const int starts[13] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
    int m = 1;
    while (m < 12 && day >= starts[m]) ++m;
    return m;
}

class WeatherTest : public scratch::ScratchProject {
protected:
    void Adjust(Counts& c) override {
        c.mhru = 5;
        c.msub = 2;
        c.mrg = 3;
        c.mstep = 97;  // up to 96 steps of 15 minutes, plus one
    }
    void SetUp() override {
        scratch::ScratchProject::SetUp();
        io::open_output(1, "input.std");
        nhru = 5;
        subtot = 2;
        for (int j = 1; j <= 5; ++j) hru_sub(j) = j <= 3 ? 1 : 2;
        hru1(1) = 1;
        hrutot(1) = 3;
        hru1(2) = 4;
        hrutot(2) = 2;
        for (int s = 1; s <= 2; ++s) {
            set_latitude(s, 45.0f);
            for (int m = 1; m <= 12; ++m) {
                tmpmx(m, s) = 10.0f + static_cast<float>(m);
                tmpmn(m, s) = 0.0f + static_cast<float>(m);
                tmpstdmx(m, s) = 3.0f;
                tmpstdmn(m, s) = 2.5f;
                pcp_stat(m, 1, s) = 8.0f;
                pcp_stat(m, 2, s) = 4.0f;
                pcp_stat(m, 3, s) = 1.0f;
                // Stationary wet fraction of the chain: 0.2 / (1 - 0.5 + 0.2).
                pr_w(1, m, s) = 0.2f;
                pr_w(2, m, s) = 0.5f;
                pr_w(3, m, s) = 0.2f / 0.7f;
                pcf(m, s) = 1.0f;
                solarav(m, s) = 15.0f;
                dewpt(m, s) = 2.0f;
                wndav(m, s) = 3.0f;
                amp_r(m, s) = 0.3f;
            }
        }
        for (int j = 1; j <= 5; ++j) tconc(j) = 2.0f;
        igen = 0;
        idist = 0;
        ievent = 0;
        nstep = 0;
        idt = 0;
        pcpsim = tmpsim = slrsim = rhsim = wndsim = 2;
        ipet = 1;
        npcp.fill(1);
        gcycl();
        iyr = 2015;
        set_day(1);
    }
    static void set_latitude(int s, float degrees) {
        sub_lat(s) = degrees;
        latsin(s) = std::sin(degrees / 57.296f);
        latcos(s) = std::cos(degrees / 57.296f);
    }
    // The day of the year, its month, and the first day of the run.
    static void set_day(int day, bool first = true) {
        i = day;
        iida = day;
        i_mo = month_of(day);
        if (first) id1 = day;
    }
    // What the day's initialisation clears of the weather.
    static void clear_day() { sim_initday(); }
};

}  // namespace tavisk::testing::weather
