// Numbers of the weather set-up that index the store or choose a formula are
// checked where they are read: the rainfall distribution in file.cio, the
// gauge columns and the forecast region in the subbasin file.
#include <gtest/gtest.h>

#include <string>

#include "input/input.hpp"
#include "input_fixture.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

TEST_F(ProjectTest, RainfallDistributionMustBeZeroOrOne) {
    for (const char* code : {"0", "1", "2", "-1"}) {
        copy_fixture();
        getallo();
        allocate_parms();
        set_line("file.cio", 16, std::string("               ") + code + "    | IDIST");
        const std::string message = message_if_stopped([] { readfile(); });
        if (std::string(code) == "0" || std::string(code) == "1") {
            EXPECT_EQ(message.find("rainfall distribution"), std::string::npos) << message;
        } else {
            EXPECT_NE(message.find(std::string("file.cio line 16: the rainfall distribution code is ") + code +
                                   ": it must be 0 (skewed normal) or 1 (mixed exponential)"),
                      std::string::npos)
                << message;
        }
        io::close_all();
        release_everything();
    }
}

Counts gauge_counts() {
    Counts counts = hru_reader_counts();
    counts.mrg = 4;
    counts.mfcst = 3;
    return counts;
}

class SubbasinWeatherCheck : public ReaderTest {
protected:
    SubbasinWeatherCheck() : ReaderTest(gauge_counts()) {}
    void SetUp() override {
        ReaderTest::SetUp();
        pcpsim = tmpsim = slrsim = rhsim = wndsim = 2;
        ipet = 0;
        nrtot = nttot = nstot = nhtot = nwtot = 2;
        fcstyr = fcstday = 0;
    }
    void TearDown() override {
        pcpsim = tmpsim = slrsim = rhsim = wndsim = 0;
        nrtot = nttot = nstot = nhtot = nwtot = 0;
        fcstyr = fcstday = 0;
        ReaderTest::TearDown();
    }
    // The subbasin file up to its forecast region.
    std::string read(const std::string& gauges, const std::string& region = "0") {
        open_file(101, "sub.sub", "title\n2.5\nrecord\nheading\n42.5\n300\n" + gauges + "sub1.wgn\n" + region + "\n");
        return message_if_stopped([] { readsub(); });
    }
};

// A gauge column of a measured element must be a column of its files; the
// column of a generated element is not used and not checked.
TEST_F(SubbasinWeatherCheck, GaugeColumnsOfMeasuredElements) {
    const struct {
        int* source;
        std::string gauges;
        std::string message;
    } cases[] = {
        {&pcpsim, "3\n1\n1\n1\n1\n", "sub.sub line 7: precipitation gauge 3 (irgage) is not a column of the measured"},
        {&tmpsim, "1\n0\n1\n1\n1\n", "sub.sub line 8: temperature gauge 0 (itgage)"},
        {&slrsim, "1\n1\n-2\n1\n1\n", "sub.sub line 9: solar radiation gauge -2 (isgage)"},
        {&rhsim, "1\n1\n1\n5\n1\n", "sub.sub line 10: relative humidity gauge 5 (ihgage)"},
    };
    for (const auto& c : cases) {
        // Generated: no check (the read goes on and stops later, elsewhere).
        EXPECT_EQ(read(c.gauges).find("gauge"), std::string::npos) << c.message;
        *c.source = 1;
        const std::string message = read(c.gauges);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        *c.source = 2;
    }
    // Wind is read only for Penman-Monteith.
    wndsim = 1;
    EXPECT_EQ(read("1\n1\n1\n1\n7\n").find("gauge"), std::string::npos);
    ipet = 1;
    EXPECT_NE(read("1\n1\n1\n1\n7\n").find("sub.sub line 11: wind speed gauge 7 (iwgage)"), std::string::npos);
}

// With a forecast, the region must be one that the forecast file gave.
TEST_F(SubbasinWeatherCheck, ForecastRegionMustBeInTheForecastFile) {
    for (int m = 1; m <= 12; ++m) fpcp_stat(m, 3, 1) = 0.2f;  // region 1 read
    EXPECT_EQ(read("1\n1\n1\n1\n1\n", "2").find("forecast region"), std::string::npos);  // no forecast
    fcstyr = 2015;
    fcstday = 100;
    EXPECT_EQ(read("1\n1\n1\n1\n1\n", "0").find("forecast region"), std::string::npos);  // region 1
    for (const char* region : {"2", "9"}) {
        const std::string message = read("1\n1\n1\n1\n1\n", region);
        EXPECT_NE(message.find(std::string("sub.sub line 13: forecast region ") + region +
                               " (fcst_reg) is not a region of the forecast file"),
                  std::string::npos)
            << message;
    }
}

}  // namespace
}  // namespace tavisk::testing
