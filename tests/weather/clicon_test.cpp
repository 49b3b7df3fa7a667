// The day's weather on a store of two subbasins: the measured-weather readers
// on small files (first day by date, later days in sequence, missing values,
// the sub-daily layout), the generation once per subbasin, the monthly
// shifts and the elevation bands.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "state/scenario.hpp"
#include "weather/weather.hpp"
#include "weather_fixture.hpp"

namespace tavisk::testing::weather {
namespace {

// A daily record: the date (blank when year is 0) and one field of `width`
// columns per value.
std::string record(int year, int day, const std::vector<float>& values, int width = 5, int decimals = 1) {
    char text[64];
    std::string line;
    if (year == 0 && day == 0)
        line = "       ";
    else {
        std::snprintf(text, sizeof text, "%4d%3d", year, day);
        line = text;
    }
    for (float v : values) {
        std::snprintf(text, sizeof text, "%*.*f", width, decimals, v);
        line += text;
    }
    return line;
}

// A sub-daily step record (hour and minute) or whole-day record (hour < 0).
std::string step_record(int year, int day, int hour, const std::vector<float>& values) {
    char text[64];
    if (hour < 0)
        std::snprintf(text, sizeof text, "%4d%3d     ", year, day);
    else
        std::snprintf(text, sizeof text, "%4d%3d%2d:00", year, day, hour);
    std::string line = text;
    for (float v : values) {
        std::snprintf(text, sizeof text, "%5.1f", v);
        line += text;
    }
    return line;
}

class MeasuredWeather : public WeatherTest {
protected:
    void SetUp() override {
        WeatherTest::SetUp();
        for (int k = 1; k <= 18; ++k) {
            rfile(k) = "";
            tfile(k) = "";
        }
        slrfile = "";
        rhfile = "";
        wndfile = "";
        petfile = "";
        nrgage = ntgage = 0;
        nrtot = nttot = nstot = nhtot = nwtot = 0;
        nrgfil = ntgfil = 10;
        ifirstpcp.fill(1);
        ifirstt.fill(1);
        ifirsts = ifirsth = ifirstw = ifirstpet = 1;
        irgage(1) = 1;
        irgage(2) = 2;
        itgage(1) = 1;
        itgage(2) = 2;
        isgage.fill(1);
        ihgage.fill(1);
        iwgage.fill(1);
    }
    void TearDown() override {
        for (int k = 1; k <= 18; ++k) {
            rfile(k) = "";
            tfile(k) = "";
        }
        slrfile = rhfile = wndfile = petfile = "";
        WeatherTest::TearDown();
    }
    // One precipitation file of two gauge columns, daily or sub-daily.
    void rain_file(const std::vector<std::string>& records, bool sub_daily = false) {
        std::vector<std::string> all{"rain", "gauges", "title", sub_daily ? "              100  200" : "         100  200"};
        all.insert(all.end(), records.begin(), records.end());
        write_lines(folder() / "pcp1.pcp", all);
        rfile(1) = "pcp1.pcp";
        nrgage = 1;
        nrgfil = 2;
        nrtot = 2;
        pcpsim = 1;
    }
    void temperature_file(const std::vector<std::string>& records) {
        std::vector<std::string> all{"temperature", "gauges", "title", "             100       200"};
        all.insert(all.end(), records.begin(), records.end());
        write_lines(folder() / "tmp1.tmp", all);
        tfile(1) = "tmp1.tmp";
        ntgage = 1;
        ntgfil = 2;
        nttot = 2;
        tmpsim = 1;
    }
    void open_weather() { openwth(); }
    // One day of the run.
    void day(int number) {
        set_day(number, false);
        clear_day();
        clicon();
    }
    std::string stopped_day(int number) {
        set_day(number, false);
        clear_day();
        return stop_message([] { clicon(); });
    }
};

TEST_F(MeasuredWeather, DailyRainFromTheFirstDayByDateThenInSequence) {
    rain_file({record(2014, 365, {1, 2}), record(2015, 1, {3, 4}), record(2015, 2, {5, 6}),
               record(2015, 3, {7, -99})});
    open_weather();
    set_day(2);
    day(2);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(subp(j), 5.0f) << j;
    for (int j = 4; j <= 5; ++j) EXPECT_EQ(subp(j), 6.0f) << j;

    // Day 3: subbasin 2's gauge is missing; its first HRU generates, the
    // second gets a copy and draws nothing.
    day(3);
    EXPECT_EQ(subp(1), 7.0f);
    EXPECT_EQ(subp(5), subp(4));
    for (int row = 1; row <= 10; ++row) EXPECT_EQ(rndseed(row, 5), rndseed(row, 2)) << row;
    EXPECT_NE(rndseed(1, 4), rndseed(1, 2));  // the wet-day stream of HRU 4 moved

    const std::string message = stopped_day(4);
    EXPECT_NE(message.find("pcp1.pcp line 8: the file ends here"), std::string::npos) << message;
    EXPECT_EQ(text_of("input.std"), "");
}

// Daily Green & Ampt: every HRU splits the measured total on its own storm
// stream; the steps keep the day's rain.
TEST_F(MeasuredWeather, MeasuredDailyRainIsSplitOnEveryHru) {
    ievent = 1;
    idt = 60;
    nstep = 24;
    rain_file({record(2015, 1, {12.5f, 0.0f})});
    open_weather();
    const std::int32_t storm_seed = rndseed(10, 2);
    day(1);
    for (int j = 1; j <= 3; ++j) {
        float steps = 0.0f;
        for (int n = 1; n <= nstep; ++n) steps += rainsub(j, n);
        EXPECT_NEAR(steps, 12.5f, 1e-4f) << j;
        EXPECT_NE(rndseed(10, j), storm_seed) << j;
    }
    // A dry gauge is not split and draws nothing.
    EXPECT_EQ(rndseed(10, 5), storm_seed);
    for (int n = 1; n <= nstep; ++n) EXPECT_EQ(rainsub(5, n), 0.0f) << n;
}

TEST_F(MeasuredWeather, AnUndatedFileStartsAtItsFirstRecord) {
    rain_file({record(0, 0, {1.5f, 0}), record(0, 0, {2.5f, 0})});
    open_weather();
    set_day(100);
    day(100);
    EXPECT_EQ(subp(1), 1.5f);
    day(101);
    EXPECT_EQ(subp(2), 2.5f);
}

// Later records are read in sequence; the first one whose date differs from
// the simulated day is reported once in input.std, and the run goes on.
TEST_F(MeasuredWeather, ARecordDatedAnotherDayIsReportedOnce) {
    rain_file({record(2015, 1, {1, 1}), record(2015, 2, {2, 2}), record(2015, 4, {4, 4}),
               record(2015, 5, {5, 5})});
    open_weather();
    for (int d = 1; d <= 4; ++d) day(d);
    EXPECT_EQ(subp(1), 5.0f);
    const std::vector<std::string> warnings = lines_of("input.std");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("pcp1.pcp line 7"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("dated 2015 day 4"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("simulated day is 2015 day 3"), std::string::npos) << warnings[0];
}

TEST_F(MeasuredWeather, BadRecordsStopWithFileLineAndColumns) {
    const struct {
        std::string record;
        std::string message;
    } cases[] = {
        {"2015  1  1.0   ab", "pcp1.pcp line 5: expected a number in columns 13-17, found \"   ab\""},
        {record(2015, 1, {1, 1}) + std::string(800, ' '), "pcp1.pcp line 5: the record is 817 characters long"},
        {"20x5  1  1.0  1.0", "pcp1.pcp line 5: expected the year in columns 1-4"},
    };
    for (const auto& c : cases) {
        io::close_all();
        io::open_output(1, "input.std");
        ifirstpcp.fill(1);
        rain_file({c.record});
        open_weather();
        set_day(1);
        const std::string message = stopped_day(1);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    // Measured rain with no file named.
    io::close_all();
    rfile(1) = "";
    ifirstpcp.fill(1);
    EXPECT_NE(stopped_day(1).find("measured precipitation file 1, but no file"), std::string::npos);
}

// A pair adding up to 0 is a reading; a blank pair (both 0) and a value
// below -97 are missing and generated, once per subbasin.
TEST_F(MeasuredWeather, TemperaturePairs) {
    temperature_file({record(2015, 1, {5, -5, 0, 0}), record(2015, 2, {10, -10, -99, 3})});
    open_weather();
    day(1);
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(tmx(j), 5.0f) << j;
        EXPECT_EQ(tmn(j), -5.0f) << j;
        EXPECT_EQ(tmpav(j), 0.0f) << j;
    }
    EXPECT_NE(tmx(4), 0.0f);
    EXPECT_EQ(tmx(5), tmx(4));
    EXPECT_EQ(tmn(5), tmn(4));
    EXPECT_EQ(tmpav(5), (tmx(5) + tmn(5)) / 2.0f);
    // The residuals move on every HRU, measured or generated.
    EXPECT_NE(wgnold(1, 2), 0.0f);
    EXPECT_EQ(wgnold(1, 2), wgnold(1, 1));
    day(2);
    EXPECT_EQ(tmx(1), 10.0f);
    EXPECT_EQ(tmn(2), -10.0f);
    EXPECT_EQ(tmx(5), tmx(4));
}

// Sub-daily records: 24 steps of an hour (a step in hour 5 lands in hour 6),
// then a whole-day record, then a record of another day, which stops the run
// with the line in input.std.
TEST_F(MeasuredWeather, SubDailyStepsWholeDaysAndTheDateStop) {
    ievent = 2;
    idt = 60;
    nstep = 24;
    std::vector<std::string> records{step_record(2014, 365, -1, {9, 9})};
    for (int hour = 0; hour < 24; ++hour)
        records.push_back(step_record(2015, 1, hour, {hour == 5 ? 2.0f : 0.5f, 1.0f}));
    records.push_back(step_record(2015, 2, -1, {3, 0}));
    records.push_back(step_record(2015, 4, -1, {1, 1}));
    rain_file(records, true);
    open_weather();
    EXPECT_EQ(elevp(2), 200);

    day(1);
    EXPECT_FLOAT_EQ(subp(1), 0.5f * 23.0f + 2.0f);
    EXPECT_EQ(rainsub(1, 6), 2.0f);
    EXPECT_EQ(hhsubp(1, 6), 2.0f);
    EXPECT_EQ(hhsubp(1, 5), 0.5f);
    EXPECT_EQ(subp(4), 24.0f);
    EXPECT_EQ(hhsubp(5, 24), 1.0f);

    day(2);
    EXPECT_EQ(subp(1), 3.0f);
    for (int n = 1; n <= 24; ++n) EXPECT_EQ(rainsub(1, n), 0.0f) << n;
    for (int h = 1; h <= 24; ++h) EXPECT_EQ(hhsubp(1, h), 0.0f) << h;

    const std::string message = stopped_day(3);
    EXPECT_NE(message.find("pcp1.pcp line 31: the record is dated 2015 day 4, but the simulated day is 2015 day 3"),
              std::string::npos)
        << message;
    EXPECT_EQ(text_of("input.std"),
              "          ERROR: Precipitation data dates do not match for simulation year: 2015 and julian date:   3\n");
}

// A missing sub-daily total is generated and split like a measured one:
// no step keeps the file's missing marks.
TEST_F(MeasuredWeather, AMissingSubDailyDayIsGeneratedAndSplit) {
    ievent = 2;
    idt = 720;
    nstep = 2;
    for (int s = 1; s <= 2; ++s) pr_w(1, 1, s) = 1.0f;
    rain_file({step_record(2015, 1, 0, {-99, 1}), step_record(2015, 1, 12, {-99, 2})}, true);
    open_weather();
    day(1);
    EXPECT_GE(subp(1), 0.1f);
    EXPECT_NEAR(rainsub(1, 1) + rainsub(1, 2), subp(1), 1e-4f * subp(1));
    for (int j = 1; j <= 3; ++j) {
        EXPECT_GE(rainsub(j, 1), 0.0f) << j;
        EXPECT_EQ(rainsub(j, 2), rainsub(1, 2)) << j;
    }
    EXPECT_EQ(subp(4), 3.0f);
    EXPECT_EQ(rainsub(4, 2), 2.0f);
}

TEST_F(MeasuredWeather, AStepHourOutsideTheDayStops) {
    ievent = 2;
    idt = 720;
    nstep = 2;
    rain_file({step_record(2015, 1, 0, {1, 1}), step_record(2015, 1, 25, {1, 1})}, true);
    open_weather();
    const std::string message = stopped_day(1);
    EXPECT_NE(message.find("pcp1.pcp line 6: the hour in columns 8-9 is 25"), std::string::npos) << message;
}

// Measured radiation with generated rain: tomorrow's wet-day chain sees
// today's rain, not the dry state of the astronomy that ran before it.
TEST_F(MeasuredWeather, WetDayStateFollowsTheGeneratedRainWithMeasuredRadiation) {
    write_lines(folder() / "solar.slr", {"solar", record(2015, 1, {20.0f}, 8, 3)});
    slrfile = "solar.slr";
    nstot = 1;
    slrsim = 1;
    for (int s = 1; s <= 2; ++s) pr_w(1, 1, s) = 1.0f;  // a certain wet day after a dry one
    open_weather();
    day(1);
    for (int j = 1; j <= 5; ++j) {
        EXPECT_GE(subp(j), 0.1f) << j;
        EXPECT_EQ(npcp(j), 2) << j;
        EXPECT_EQ(hru_ra(j), 20.0f) << j;
        EXPECT_GT(dayl(j), 8.0f) << j;
    }
}

// The generator reads yesterday's outcome as its wet/dry state, day after
// day, whichever elements are measured: with a wet day certain after a wet
// one and impossible after a dry one, a wet day before the run keeps every
// day wet, and a dry day before it keeps every day dry. Measured rain here
// is missing after its first (wet) day, so the generator fills the rest.
TEST_F(MeasuredWeather, TheWetDayChainCarriesYesterdaysRain) {
    struct Case {
        bool measured_rain;
        bool measured_radiation;
        bool wet_before;  // generated rain only; measured rain starts wet
    };
    const int days = 12;
    for (const Case c : {Case{false, true, true}, Case{false, false, true}, Case{false, true, false},
                         Case{true, true, true}, Case{true, false, true}}) {
        const std::string name = std::string(c.measured_rain ? "measured" : "generated") + " rain, " +
                                 (c.measured_radiation ? "measured" : "generated") + " radiation, " +
                                 (c.wet_before ? "wet" : "dry") + " before";
        io::close_all();
        io::open_output(1, "input.std");
        pcpsim = 2;
        slrsim = 2;
        ifirstpcp.fill(1);
        ifirsts = 1;
        std::vector<std::string> solar{"solar"}, rain;
        for (int d = 1; d <= days; ++d) {
            solar.push_back(record(2015, d, {18.0f}, 8, 3));
            rain.push_back(record(2015, d, {d == 1 ? 6.0f : -99.0f, d == 1 ? 4.0f : -99.0f}));
        }
        if (c.measured_rain) rain_file(rain);
        if (c.measured_radiation) {
            write_lines(folder() / "solar.slr", solar);
            slrfile = "solar.slr";
            nstot = 1;
            slrsim = 1;
        }
        for (int s = 1; s <= 2; ++s) {
            pr_w(1, 1, s) = 0.0f;
            pr_w(2, 1, s) = 1.0f;
        }
        npcp.fill(c.wet_before ? 2 : 1);
        open_weather();
        for (int d = 1; d <= days; ++d) {
            day(d);
            for (int j = 1; j <= 5; ++j) {
                const std::string where = name + ", day " + std::to_string(d) + ", HRU " + std::to_string(j);
                if (c.wet_before) {
                    ASSERT_GE(subp(j), 0.1f) << where;
                } else {
                    ASSERT_EQ(subp(j), 0.0f) << where;
                }
                ASSERT_EQ(npcp(j), c.wet_before ? 2 : 1) << where;
                if (c.measured_radiation) {
                    ASSERT_EQ(hru_ra(j), 18.0f) << where;
                }
            }
        }
    }
}

TEST_F(MeasuredWeather, MeasuredEvapotranspirationByDateThenInSequence) {
    write_lines(folder() / "pet.pet", {"pet", record(2014, 1, {1.0f}), record(2015, 3, {2.5f}), record(2015, 4, {3.5f})});
    petfile = "pet.pet";
    ipet = 3;
    open_weather();
    set_day(3);
    day(3);
    EXPECT_EQ(petmeas, 2.5f);
    day(4);
    EXPECT_EQ(petmeas, 3.5f);
}

// ---- generation, shifts and bands ----

TEST_F(WeatherTest, GenerationRunsOncePerSubbasinAndCopies) {
    std::vector<std::int32_t> start(rndseed.elements().begin(), rndseed.elements().end());
    for (int d = 1; d <= 5; ++d) {
        set_day(d, false);
        clear_day();
        clicon();
        for (int j : {2, 3, 4, 5}) {
            const int source = j <= 3 ? 1 : 4;
            EXPECT_EQ(subp(j), subp(source)) << j;
            EXPECT_EQ(tmx(j), tmx(source)) << j;
            EXPECT_EQ(tmn(j), tmn(source)) << j;
            EXPECT_EQ(tmpav(j), (tmx(j) + tmn(j)) / 2.0f) << j;
            EXPECT_EQ(hru_ra(j), hru_ra(source)) << j;
            EXPECT_EQ(rhd(j), rhd(source)) << j;
            EXPECT_EQ(u10(j), u10(source)) << j;
            EXPECT_EQ(npcp(j), npcp(source)) << j;
        }
    }
    // Only the first HRU of each subbasin drew.
    for (int row = 1; row <= 10; ++row) {
        EXPECT_EQ(rndseed(row, 2), start[static_cast<std::size_t>(10 + row - 1)]) << row;
        EXPECT_EQ(rndseed(row, 5), start[static_cast<std::size_t>(40 + row - 1)]) << row;
        // Without cycling both subbasins draw the same sequences.
        EXPECT_EQ(rndseed(row, 4), rndseed(row, 1)) << row;
    }
}

// The draws of one generated day from each stream of a subbasin's first HRU,
// pinned: a change that adds, drops or moves a draw shows here. The seeds
// after n draws come from the generator's definition in 64-bit arithmetic.
TEST_F(WeatherTest, ADayDrawsFromEachStreamAsDocumented) {
    const std::int64_t fixed[10] = {748932582, 1985072130, 1631331038, 67377721, 366304404,
                                    1094585182, 1767585417, 1980520317, 392682216, 1094585182};
    auto after = [&](int row, int draws) {
        std::int64_t seed = fixed[row - 1];
        for (int n = 0; n < draws; ++n) seed = seed * 16807 % 2147483647;
        return static_cast<std::int32_t>(seed);
    };
    // Start: rows 2, 3, 8 and 9 gave one draw each.
    ievent = 1;
    idt = 60;
    nstep = 24;
    for (int s = 1; s <= 2; ++s) pr_w(1, 1, s) = 1.0f;  // a wet day
    clear_day();
    clicon();
    // wet/dry 1, amount 1 (+1 at the start), residuals 1 each (+1), humidity
    // 1, wind 1, the storm split 1 on row 10; the erosion index and peak
    // rate rows are the land phase's.
    const int draws[10] = {1, 2, 2, 0, 1, 0, 1, 2, 2, 1};
    for (int row = 1; row <= 10; ++row) {
        EXPECT_EQ(rndseed(row, 1), after(row, draws[row - 1])) << row;
        EXPECT_EQ(rndseed(row, 2), after(row, row == 2 || row == 3 || row == 8 || row == 9 ? 1 : 0)) << row;
    }
    EXPECT_EQ(&weather_seed(stream::peak_half_hour, 1), &rndseed(6, 1));
    EXPECT_EQ(&weather_seed(stream::erosion_index, 3), &rndseed(4, 3));
}

// In the Green & Ampt modes a generated total is split into time steps like
// a measured one, once per subbasin.
TEST_F(WeatherTest, GeneratedRainIsSplitIntoTimeSteps) {
    ievent = 1;
    idt = 60;
    nstep = 24;
    for (int s = 1; s <= 2; ++s) pr_w(1, 1, s) = 1.0f;
    clear_day();
    clicon();
    float steps = 0.0f;
    for (int n = 1; n <= nstep; ++n) steps += rainsub(1, n);
    EXPECT_GE(subp(1), 0.1f);
    EXPECT_NEAR(steps, subp(1), 1e-4f * subp(1));
    for (int n = 1; n <= nstep; ++n) EXPECT_EQ(rainsub(3, n), rainsub(1, n)) << n;
    for (int h = 1; h <= 24; ++h) EXPECT_EQ(hhsubp(2, h), hhsubp(1, h)) << h;
}

TEST_F(WeatherTest, MonthlyShiftsKeepTheirLimits) {
    for (int s = 1; s <= 2; ++s) pr_w(1, 1, s) = 1.0f;
    rfinc(1, 1) = -100.0f;
    huminc(1, 1) = 0.9f;
    radinc(2, 1) = -100.0f;
    tmpinc(2, 1) = 2.0f;
    clear_day();
    clicon();
    EXPECT_EQ(subp(1), 0.0f);
    EXPECT_EQ(rhd(1), 0.99f);
    EXPECT_GT(subp(4), 0.0f);
    EXPECT_EQ(hru_ra(4), 0.0f);
    // Subbasin 2 draws what subbasin 1 draws; its temperatures are 2 degrees up.
    EXPECT_FLOAT_EQ(tmx(4), tmx(1) + 2.0f);
    EXPECT_FLOAT_EQ(tmpav(4), tmpav(1) + 2.0f);
}

// Bands 100 m below and above the station: with fractions that add up to 0.5
// the weights are their shares (0.5 each), so the mean of the bands is the
// station's weather; a first fraction of 0 uses no band at all.
TEST_F(WeatherTest, ElevationBandsAreWeightedByTheirShares) {
    for (int s = 1; s <= 2; ++s) pr_w(1, 1, s) = 1.0f;
    welev(2) = 500.0f;
    tlaps(2) = -6.0f;
    plaps(2) = 2.0f;
    elevb(1, 2) = 400.0f;
    elevb(2, 2) = 600.0f;
    elevb_fr(1, 2) = 0.25f;
    elevb_fr(2, 2) = 0.25f;
    clear_day();
    clicon();
    EXPECT_FLOAT_EQ(tmx(4), tmx(1));
    EXPECT_FLOAT_EQ(tmn(4), tmn(1));
    EXPECT_FLOAT_EQ(subp(4), subp(1));
    EXPECT_FLOAT_EQ(tmxband(1, 4), tmx(1) + 0.6f);
    EXPECT_FLOAT_EQ(pcpband(2, 4), subp(1) + 0.2f);

    elevb_fr(1, 2) = 0.0f;
    elevb_fr(2, 2) = 0.5f;
    clear_day();
    set_day(2, false);
    clicon();
    EXPECT_EQ(tmx(4), tmx(1));
    EXPECT_EQ(tmxband(2, 4), 0.0f);
}

TEST_F(MeasuredWeather, ElevationBandsDropATraceOfRain) {
    rain_file({"2015  1  0.0  0.005"});
    open_weather();
    elevb(1, 2) = 400.0f;
    elevb_fr(1, 2) = 1.0f;
    elevp(2) = 500;
    plaps(2) = 2.0f;
    day(1);
    EXPECT_EQ(subp(4), 0.0f);
}

// Two scenarios of one project: the restore between them rewinds the
// weather files and restarts the streams, so the weather is bit for bit the
// same.
TEST_F(MeasuredWeather, TwoScenariosGiveTheSameWeather) {
    std::vector<std::string> records;
    for (int d = 1; d <= 10; ++d) records.push_back(record(2015, d, {d % 3 == 0 ? -99.0f : 1.0f * d, 0.5f * d}));
    rain_file(records);
    open_weather();
    storeinitial();
    auto run = [&] {
        std::vector<float> weather;
        for (int d = 1; d <= 10; ++d) {
            day(d);
            for (int j = 1; j <= 5; ++j)
                for (float v : {subp(j), tmx(j), tmn(j), hru_ra(j), rhd(j), u10(j), dayl(j)}) weather.push_back(v);
        }
        return weather;
    };
    const std::vector<float> first = run();
    rewind_init();
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace tavisk::testing::weather
