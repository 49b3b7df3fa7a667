// The weather-statistics reader: the monthly statistics as read, the repair of
// the wet-day probabilities, the derived subbasin values and the start values
// of the subbasin's HRUs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "platform/units.hpp"
#include "scratch_project.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace {

using namespace tavisk::parm;
using tavisk::testing::Counts;
using tavisk::testing::scratch::stop_message;
using tavisk::testing::scratch::write_file;
using Months = std::array<float, 12>;

Months all(float value) {
    Months m;
    m.fill(value);
    return m;
}

// The statistics of one station, written in the file's columns.
struct Station {
    float latitude = 47.21f, elevation = 340.0f, years = 20.0f;
    Months tmpmx = {2.8f, 4.6f, 9.2f, 13.3f, 18.5f, 21.1f, 23.9f, 24.0f, 19.7f, 14.4f, 7.9f, 3.7f};
    Months tmpmn = {-3.7f, -3.2f, -0.1f, 3.0f, 7.6f, 10.5f, 12.5f, 12.7f, 9.2f, 5.4f, 1.2f, -2.5f};
    Months sd_max = all(3.9f), sd_min = all(3.8f);
    Months pcp = {42.5f, 42.5f, 42.5f, 42.5f, 42.5f, 42.5f, 42.5f, 42.5f, 42.0f, 42.0f, 42.0f, 42.0f};
    Months pcp_sd = all(7.0f), skew = all(2.0f);
    Months wet_after_dry = all(0.25f), wet_after_wet = all(0.55f);
    Months wet_days = all(10.0f), half_hour = all(6.0f);
    Months solar = all(12.0f), dew = all(4.0f), wind = all(3.0f);

    std::string text() const {
        std::string out = "Weather statistics of a test station\n";
        char line[128];
        std::snprintf(line, sizeof line, "Latitude    %7.2f\n", latitude);
        out += line;
        std::snprintf(line, sizeof line, "Elevation   %7.2f\n", elevation);
        out += line;
        std::snprintf(line, sizeof line, "Rain years  %7.2f\n", years);
        out += line;
        for (const Months* row : {&tmpmx, &tmpmn, &sd_max, &sd_min, &pcp, &pcp_sd, &skew, &wet_after_dry,
                                  &wet_after_wet, &wet_days, &half_hour, &solar, &dew, &wind}) {
            for (float v : *row) {
                std::snprintf(line, sizeof line, "%6.2f", v);
                out += line;
            }
            out += "\n";
        }
        return out;
    }
};

constexpr int days_in[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

class ReadWgn : public tavisk::testing::scratch::ScratchProject {
protected:
    void Adjust(Counts& c) override {
        c.mhru = 3;
        c.msub = 4;
        c.mch = 4;
        c.mlyr = 5;
    }
    void SetUp() override {
        ScratchProject::SetUp();
        tavisk::gcycl();
        idist = 0;
        idaf = 1;
        adj_pkr = 1.0f;
        dorm_hr = -1.0f;
        ffcb = 0.0f;
        // Subbasin 1 holds HRUs 1 and 2, of 3 and 4 layers.
        i = 1;
        nhru = 0;
        hrutot(1) = 2;
        sol_nly(1) = 3;
        sol_nly(2) = 4;
    }
    // Reads the station as the weather statistics of subbasin `sub`, whose
    // HRUs follow the first `hrus_before` HRUs.
    void read(const Station& station, int sub = 1, int hrus_before = 0) {
        write_file("test.wgn", station.text());
        tavisk::io::close(103);
        tavisk::io::open_input(103, "test.wgn");
        i = sub;
        nhru = hrus_before;
        tavisk::readwgn();
    }
};

TEST_F(ReadWgn, StatisticsAndDerivedSubbasinValues) {
    Station station;
    // January consistent; February equal probabilities; March no wet days and
    // no probabilities; May a skew of 0.
    station.wet_after_dry[0] = 0.2f;
    station.wet_after_wet[0] = 0.5f;
    station.wet_after_dry[1] = station.wet_after_wet[1] = 0.3f;
    station.wet_days[1] = 8.0f;
    station.wet_after_dry[2] = station.wet_after_wet[2] = 0.0f;
    station.wet_days[2] = 0.0f;
    station.skew[4] = 0.0f;
    sub_lat(1) = 0.0f;
    read(station);

    EXPECT_FLOAT_EQ(wlat(1), 47.21f);
    EXPECT_FLOAT_EQ(welev(1), 340.0f);
    EXPECT_FLOAT_EQ(sub_lat(1), 47.21f);  // the subbasin file gave none
    // 47.21 degrees north: sine 0.733846, cosine 0.679316; the shortest day
    // lasts 8.2646 h (about 8 h 16 min, as the almanacs give at that latitude).
    EXPECT_NEAR(latsin(1), 0.733846f, 1e-5f);
    EXPECT_NEAR(latcos(1), 0.679316f, 1e-5f);
    EXPECT_NEAR(daylmn(1), 8.2646f, 1e-3f);
    EXPECT_FLOAT_EQ(tmpmx(7, 1), 23.9f);
    EXPECT_FLOAT_EQ(tmpstdmn(3, 1), 3.8f);
    EXPECT_FLOAT_EQ(pcp_stat(4, 2, 1), 7.0f);
    EXPECT_FLOAT_EQ(solarav(12, 1), 12.0f);
    EXPECT_FLOAT_EQ(dewpt(1, 1), 4.0f);
    EXPECT_FLOAT_EQ(wndav(6, 1), 3.0f);

    // January: the wet days follow from the chain.
    const float january_days = 0.2f * 31.0f / (1.0f - 0.5f + 0.2f);
    EXPECT_FLOAT_EQ(pr_w(1, 1, 1), 0.2f);
    EXPECT_FLOAT_EQ(pr_w(3, 1, 1), january_days / 31.0f);
    EXPECT_FLOAT_EQ(pcp_stat(1, 1, 1), 42.5f / january_days);
    // February: rebuilt from its 8 wet days.
    EXPECT_FLOAT_EQ(pr_w(1, 2, 1), 6.0f / 29.0f);
    EXPECT_FLOAT_EQ(pr_w(2, 2, 1), 6.0f / 29.0f + 0.25f);
    EXPECT_FLOAT_EQ(pr_w(3, 2, 1), 8.0f / 29.0f);
    // March: 0.1 wet days.
    EXPECT_FLOAT_EQ(pr_w(1, 3, 1), 0.075f / 31.0f);
    EXPECT_FLOAT_EQ(pr_w(2, 3, 1), 0.075f / 31.0f + 0.25f);
    EXPECT_FLOAT_EQ(pcp_stat(3, 1, 1), 42.5f / 0.1f);
    EXPECT_FLOAT_EQ(pcp_stat(5, 3, 1), 0.2f);
    EXPECT_FLOAT_EQ(pcp_stat(6, 3, 1), 2.0f);

    float wet_days_year = january_days + 8.0f + 0.1f;
    for (int m = 4; m <= 12; ++m) wet_days_year += 0.25f * days_in[m - 1] / (1.0f - 0.55f + 0.25f);
    EXPECT_NEAR(pcpdays(1), wet_days_year, 1e-3f);

    float sum = 0.0f, heat = 0.0f;
    for (int m = 0; m < 12; ++m) {
        sum += station.tmpmx[m] + station.tmpmn[m];
        const float mean = (station.tmpmx[m] + station.tmpmn[m]) / 2.0f;
        if (mean > 0.0f) heat += mean * days_in[m];
    }
    EXPECT_NEAR(tmp_an(1), sum / 24.0f, 1e-5f);
    EXPECT_NEAR(phutot(1), heat, 1e-2f);

    // A yearly rainfall of exactly 508 mm stays in region 1.
    EXPECT_EQ(ireg(1), 1);

    // Start values of the subbasin's HRUs: January's mean temperature in every
    // layer, the soil water from the yearly rainfall; HRU 3 is not touched.
    const float start = (2.8f + -3.7f) / 2.0f;
    for (int layer = 1; layer <= 3; ++layer) EXPECT_FLOAT_EQ(sol_tmp(layer, 1), start);
    for (int layer = 1; layer <= 4; ++layer) EXPECT_FLOAT_EQ(sol_tmp(layer, 2), start);
    EXPECT_FLOAT_EQ(sol_tmp(4, 1), 0.0f);
    // 508 mm of rain a year (8 months of 42.5 mm and 4 of 42): the soil starts
    // at 508 / (508 + e^(9.043 - 0.002135 x 508)) = 0.150851 of field capacity.
    EXPECT_NEAR(ffc(1), 0.150851f, 1e-5f);
    EXPECT_NEAR(ffc(2), 0.150851f, 1e-5f);
    EXPECT_FLOAT_EQ(ffc(3), 0.0f);
    EXPECT_FLOAT_EQ(dormhr(2), 1.0f);  // latitude above 40
    EXPECT_EQ(ihru, 2);
    EXPECT_FALSE(tavisk::io::is_open(103));
}

// A latitude given in the subbasin file is kept; inside the polar circle the
// shortest day is 0; the dormancy threshold comes from the basin or from the
// latitude.
TEST_F(ReadWgn, LatitudeDayLengthAndDormancy) {
    struct Case {
        float sub_latitude, basin_dormancy, dormancy;
    };
    const Case cases[] = {{70.0f, -1.0f, 1.0f}, {30.0f, -1.0f, 0.5f}, {20.0f, -1.0f, 0.0f},
                          {10.0f, -1.0f, -1.0f}, {30.0f, 0.0f, 0.0f},  {30.0f, 2.5f, 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub_latitude);
        sub_lat(1) = c.sub_latitude;
        dorm_hr = c.basin_dormancy;
        read(Station{});
        EXPECT_FLOAT_EQ(sub_lat(1), c.sub_latitude);
        EXPECT_FLOAT_EQ(dormhr(1), c.dormancy);
        if (c.sub_latitude == 70.0f) {
            EXPECT_EQ(daylmn(1), 0.0f);
        }
    }
}

// The soil starts at the mean temperature of the month of the first day.
TEST_F(ReadWgn, SoilTemperatureOfTheFirstMonth) {
    const std::pair<int, int> cases[] = {{1, 1}, {31, 1}, {32, 2}, {59, 2}, {60, 3}, {335, 12}, {366, 12}};
    const Station station;
    for (const auto& [first_day, month] : cases) {
        SCOPED_TRACE(first_day);
        idaf = first_day;
        read(station);
        EXPECT_FLOAT_EQ(sol_tmp(1, 1), (station.tmpmx[month - 1] + station.tmpmn[month - 1]) / 2.0f);
    }
}

TEST_F(ReadWgn, RainfallRegionAndInitialSoilWater) {
    const std::pair<float, int> cases[] = {{508.0f, 1}, {600.0f, 2}, {1015.0f, 2}, {1100.0f, 3}};
    for (const auto& [year_pcp, region] : cases) {
        SCOPED_TRACE(year_pcp);
        Station station;
        station.pcp = all(year_pcp / 12.0f);
        ireg(1) = 1;
        read(station);
        EXPECT_EQ(ireg(1), region);
    }
    ffcb = 0.7f;
    read(Station{});
    EXPECT_FLOAT_EQ(ffc(1), 0.7f);
}

// The correction factor is drawn on a copy of the common rainfall seed: the
// generator's streams are left as they were, and two subbasins with the same
// statistics get the same factors.
TEST_F(ReadWgn, CorrectionFactorLeavesTheStreamsAlone) {
    std::vector<int> seeds(rndseed.elements().begin(), rndseed.elements().end());
    Station station;
    station.pcp_sd[0] = 0.0f;  // every draw gives the mean
    station.pcp[1] = 0.0f;     // a month without rain
    read(station, 1, 0);
    hrutot(2) = 1;
    sol_nly(3) = 1;
    read(station, 2, 2);
    EXPECT_EQ(std::vector<int>(rndseed.elements().begin(), rndseed.elements().end()), seeds);

    EXPECT_NEAR(pcf(1, 1), 1.0f, 1e-4f);
    EXPECT_EQ(pcf(2, 1), 0.0f);  // no rain, no mean to correct towards
    for (int m = 3; m <= 12; ++m) {
        // Skewed amounts cut off at 0.01 mm have a mean a little above the
        // wet-day mean, so the factor lies a little below 1.
        EXPECT_GT(pcf(m, 1), 0.7f);
        EXPECT_LT(pcf(m, 1), 1.0f);
        EXPECT_EQ(pcf(m, 2), pcf(m, 1));
    }

    // Other streams (random-number cycling) give other factors, and the
    // first ones come back with the fixed seeds.
    igen = 3;
    tavisk::gcycl();
    read(station);
    const float cycled = pcf(3, 1);
    EXPECT_NE(cycled, pcf(3, 2));
    igen = 0;
    tavisk::gcycl();
    read(station);
    EXPECT_EQ(pcf(3, 1), pcf(3, 2));

    // With mixed-exponential amounts the factor is not set.
    pcf.fill(7.0f);
    idist = 1;
    read(station);
    EXPECT_EQ(pcf(5, 1), 7.0f);
}

TEST_F(ReadWgn, PeakHalfHourFraction) {
    Station station;
    station.half_hour = {3.0f, 6.0f, 9.0f, 6.0f, 6.0f, 6.0f, 6.0f, 6.0f, 6.0f, 6.0f, 6.0f, 12.0f};
    station.pcp[4] = 0.0f;  // May without rain: 0.95
    adj_pkr = 0.9f;
    read(station);
    // January: 0.25 x 31 / (1 - 0.55 + 0.25) = 11.0714 wet days of 3.83871 mm;
    // the half-hour maximum smoothed with December and February is 7 mm; the
    // exceedance over 20 years ln(0.5 / 20 / 11.0714) = -6.09325; so
    // 0.9 (1 - e^(7 / (-6.09325 x 3.83871))) = 0.232777.
    EXPECT_NEAR(amp_r(1, 1), 0.232777f, 1e-5f);
    EXPECT_FLOAT_EQ(amp_r(5, 1), 0.95f);
    for (int m = 1; m <= 12; ++m) {
        EXPECT_GE(amp_r(m, 1), 0.1f);
        EXPECT_LE(amp_r(m, 1), 0.95f);
    }

    // No years of record count as 10 years.
    station.years = 0.0f;
    read(station);
    EXPECT_NEAR(amp_r(1, 1), 0.257922f, 1e-5f);  // ln(0.5 / 10 / 11.0714) in place of the 20 years
}

// Statistics at which the formulas would divide by zero give finite values:
// a wet-after-wet probability of exactly 1 + the wet-after-dry one, and a
// month whose half-hour maximum is exceeded once per wet day of the record.
TEST_F(ReadWgn, StatisticsWithoutSteadyStateOrPeakRatio) {
    Station station;
    station.wet_after_dry[3] = 0.25f;
    station.wet_after_wet[3] = 1.25f;
    // June: no probabilities and no wet days give 0.1 wet days; with 5 years
    // of record the exceedance 0.5 / 5 equals them.
    station.wet_after_dry[5] = station.wet_after_wet[5] = 0.0f;
    station.wet_days[5] = 0.0f;
    station.years = 5.0f;
    read(station);
    EXPECT_FLOAT_EQ(pr_w(3, 4, 1), 0.001f / 30.0f);
    EXPECT_FLOAT_EQ(pcp_stat(4, 1, 1), 42.5f / 0.001f);
    EXPECT_FLOAT_EQ(amp_r(6, 1), 0.1f);
    for (int m = 1; m <= 12; ++m) {
        EXPECT_TRUE(std::isfinite(pcf(m, 1))) << m;
        EXPECT_TRUE(std::isfinite(amp_r(m, 1))) << m;
        EXPECT_TRUE(std::isfinite(pr_w(3, m, 1))) << m;
    }
    EXPECT_TRUE(std::isfinite(pcpdays(1)));
}

// A subbasin without HRUs whose number is above the number of HRUs: the
// common seed is still found and no HRU is touched.
TEST_F(ReadWgn, SubbasinWithoutHrus) {
    hrutot(3) = 0;
    read(Station{}, 3, 2);
    EXPECT_EQ(ihru, 2);
    EXPECT_GT(pcf(1, 3), 0.0f);
    EXPECT_EQ(ffc(1), 0.0f);
}

TEST_F(ReadWgn, ShortOrMissingFileStopsTheRun) {
    const std::string text = Station{}.text();
    std::string bad_skew = text;
    bad_skew.replace(bad_skew.find("  2.00  2.00"), 6, "  2.0x");
    const struct {
        const char* what;
        const char* file;
        std::string text;  // "-" for a file that does not exist
        const char* message;
    } cases[] = {
        {"no wind line", "short.wgn", text.substr(0, text.rfind('\n', text.size() - 2) + 1),
         "tavisk: short.wgn line 18: the file ends before this line, which should hold item 1 of the read"},
        {"a skew that is no number", "skew.wgn", bad_skew,
         "tavisk: skew.wgn line 11: expected a number in columns 1-6, found \"2.0x\""},
        {"no file", "absent.wgn", "-", "tavisk: absent.wgn: the file does not exist (needed a record for item 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text != "-") write_file(c.file, c.text);
        tavisk::io::close(103);
        tavisk::io::open_input(103, c.file);
        EXPECT_EQ(stop_message([] { tavisk::readwgn(); }), c.message);
    }
}

}  // namespace
