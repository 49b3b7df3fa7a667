// The demo project run by the host with one option of the master control
// file or the basin file changed: an option outside its choices, or one that
// needs input the project lacks, stops the run at its record before any day
// is simulated; a sound change runs to the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_project.hpp"

namespace tavisk::testing {
namespace {

class DemoOptionTest : public HostProjectTest {
protected:
    void SetUp() override {
        HostProjectTest::SetUp();
        std::filesystem::create_directory(folder() / "project");
        for (const auto& entry : std::filesystem::directory_iterator(demo_project()))
            std::filesystem::copy_file(entry.path(), folder() / "project" / entry.path().filename());
    }
    // Replaces the value at the start of a record, keeping its description.
    void set_value(const std::string& file, int number, const std::string& value) {
        const std::filesystem::path path = folder() / "project" / file;
        std::vector<std::string> records = file_lines(path);
        std::string& record = records.at(static_cast<std::size_t>(number - 1));
        record = value + "   " + record.substr(record.find_first_of(" \t"));
        write_lines(path, records);
    }
    std::vector<std::string> project_lines(const std::string& file) { return file_lines(folder() / "project" / file); }
};

TEST_F(DemoOptionTest, AnOptionOutsideItsChoicesOrWithoutItsInputStopsAtItsRecord) {
    const struct {
        const char* file;
        int record;
        const char* value;
        const char* message;  // the start of the first line of stderr
    } cases[] = {
        // Green & Ampt on daily rain with no rainfall time step made no runoff
        // on any day.
        {"demo.bsn", 18, "1", "tavisk: demo.bsn line 18: the rainfall and runoff option IEVENT 1 (Green & Ampt) works on rainfall time steps"},
        {"demo.bsn", 18, "4", "tavisk: demo.bsn line 18: the rainfall and runoff option IEVENT is 4"},
        {"demo.bsn", 11, "4", "tavisk: demo.bsn line 11: the potential evapotranspiration method IPET is 4"},
        {"demo.bsn", 11, "3", "tavisk: demo.bsn line 12: the potential evapotranspiration method IPET 3 reads daily values from the file named on this line, but the name is blank"},
        {"demo.bsn", 58, "2", "tavisk: demo.bsn line 58: the channel routing method IRTE is 2"},
        {"demo.bsn", 63, "3", "tavisk: demo.bsn line 63: the in-stream water quality option IWQ is 3"},
        {"demo.bsn", 63, "-1", "tavisk: demo.bsn line 63: the in-stream water quality option IWQ is -1"},
        // A curve number code above 2 kept the first day's retention for the
        // whole run.
        {"demo.bsn", 68, "3", "tavisk: demo.bsn line 68: the curve number method ICN is 3"},
        // An outflow method outside 0 to 4 released only the minimum outflow,
        // and the reservoir stored its water above the emergency spillway.
        {"outlet.res", 14, "5", "tavisk: outlet.res line 14: the outflow method IRESCO is 5"},
        // A negative initial volume gave the lake no surface area: NaN in
        // output.rsv.
        {"outlet.res", 9, "-50.0", "tavisk: outlet.res line 9: the initial volume RES_VOL is -50 (10^4 m3): it must not be negative"},
        // A subbasin the configuration does not have gave the reservoir the
        // rain and evaporation of an empty subbasin slot.
        {"outlet.res", 2, "4", "tavisk: outlet.res line 2: the subbasin of the reservoir RES_SUB is 4, but the configuration has 3 subbasins"},
        // A weather source other than measured or generated filled nothing:
        // no rain fell, or the air had no temperature, radiation, humidity or
        // wind.
        {"file.cio", 14, "3", "tavisk: file.cio line 14: the precipitation source is 3: it must be 1 (measured) or 2 (generated)"},
        {"file.cio", 21, "0", "tavisk: file.cio line 21: the temperature source is 0"},
        {"file.cio", 25, "3", "tavisk: file.cio line 25: the solar radiation source is 3"},
        {"file.cio", 27, "3", "tavisk: file.cio line 27: the relative humidity source is 3"},
        {"file.cio", 29, "0", "tavisk: file.cio line 29: the wind speed source is 0"},
        // A run of no years simulated nothing and ended as completed; a
        // negative count left the year tables without a year.
        {"file.cio", 8, "0", "tavisk: file.cio line 8: the number of simulated years NBYR is 0: it must be 1 or more"},
        {"file.cio", 8, "-3", "tavisk: file.cio line 8: the number of simulated years NBYR is -3"},
        // A cycling code whose 100 draws a unit overflow a 32-bit count.
        {"file.cio", 13, "20000001", "tavisk: file.cio line 13: the random-number cycling code IGEN is 20000001: it must lie within -20000000 to 20000000"},
        // A first day past the end of the year read the weather of later days
        // into the run, and a last day past it simulated days of no calendar.
        {"file.cio", 10, "366", "tavisk: file.cio line 10: the first simulated day IDAF is 366, but 2015 has 365 days"},
        {"file.cio", 11, "367", "tavisk: file.cio line 11: the last simulated day IDAL is 367, but 2016 has 366 days"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " line " + std::to_string(c.record) + " = " + c.value);
        TearDown();
        SetUp();
        set_value(c.file, c.record, c.value);
        EXPECT_EQ(run_host(), 2) << errors_;
        EXPECT_EQ(errors_.rfind(c.message, 0), 0u) << errors_;
        for (const std::string& line : project_lines("stdio.out")) EXPECT_EQ(line.find("Execution successfully completed"), std::string::npos);
    }
}

TEST_F(DemoOptionTest, TheLastDayOfALeapYearIsAFirstDay) {
    set_value("file.cio", 8, "1");
    set_value("file.cio", 9, "2016");
    set_value("file.cio", 10, "366");
    ASSERT_EQ(run_host(), 0) << errors_;
    EXPECT_EQ(project_lines("stdio.out").back(), " Execution successfully completed ");
}

TEST_F(DemoOptionTest, DailyGreenAndAmptWithHourlyStepsRunsAndMakesRunoff) {
    set_value("demo.bsn", 18, "1");
    set_value("file.cio", 15, "60");
    ASSERT_EQ(run_host(), 0) << errors_;
    EXPECT_EQ(project_lines("stdio.out").back(), " Execution successfully completed ");
    // The storms of the demo's two years run off in part.
    float runoff = -1.0f;
    for (const std::string& line : project_lines("output.std"))
        if (line.find("SURFACE RUNOFF Q =") != std::string::npos) runoff = std::stof(line.substr(line.find('=') + 1));
    EXPECT_GT(runoff, 0.0f);
}

}  // namespace
}  // namespace tavisk::testing
