// Copies of the example projects with one number of one input file spoilt:
// a value that is not finite, or a measured weather value that no day can
// have. Each run must stop at that file, line and field with status 2 and
// never report a completed run; before, the value went into the store and
// NaN reached the output files of a run that ended as completed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_project.hpp"

namespace tavisk::testing {
namespace {

class SpoiltProject : public HostProjectTest {
protected:
    // The files of an example in the folder "project".
    void lay_out(const std::string& example) {
        std::filesystem::create_directory(folder() / "project");
        copy_example(folder() / "project", example);
    }
    // Replaces the first `old_text` on line `number` by `new_text`, ending in
    // the same column, so that fixed-column fields keep their places; a
    // longer text takes the blanks before the old one. A value at the start
    // of a free-form record just takes the old one's place.
    void spoil(const std::string& file, int number, const std::string& old_text, const std::string& new_text) {
        const std::filesystem::path path = folder() / "project" / file;
        std::vector<std::string> records = file_lines(path);
        std::string& record = records.at(static_cast<std::size_t>(number - 1));
        const std::size_t at = record.find(old_text);
        ASSERT_NE(at, std::string::npos) << file << " line " << number << ": " << record;
        if (at == 0) {
            record.replace(0, old_text.size(), new_text + " ");
        } else {
            const std::size_t end = at + old_text.size();
            ASSERT_LE(new_text.size(), end) << record;
            const std::size_t start = end - std::max(new_text.size(), old_text.size());
            for (std::size_t k = start; k < at; ++k) ASSERT_EQ(record[k], ' ') << record;
            std::string field(end - start, ' ');
            field.replace(field.size() - new_text.size(), new_text.size(), new_text);
            record.replace(start, end - start, field);
        }
        write_lines(path, records);
    }
    bool completed() {
        for (const std::string& line : file_lines(folder() / "project" / "stdio.out"))
            if (line.find("Execution successfully completed") != std::string::npos) return true;
        return false;
    }
};

struct Spoilt {
    const char* example;
    const char* file;
    int line;
    const char* old_text;
    const char* new_text;
    const char* message;  // after "tavisk: FILE line N: "
};

constexpr const char* not_finite = "expected a finite number";

// One value in each kind of input file, through every way the readers read:
// free-form and fixed columns, with and without a status check, the
// databases, the configuration line, the scheduled practices, the
// day-by-day point-source, reservoir and weather files.
const Spoilt spoilt_values[] = {
    {"demo", "file.cio", 17, "1.3", "NaN", not_finite},  // rainfall exponent: no rain all run
    {"demo", "demo.bsn", 4, "1.0", "NaN", not_finite},   // snowfall temperature: no snow
    {"demo", "s1crop.hru", 4, "0.035", "NaN", not_finite},  // NaN rows in output.rch
    {"demo", "s1crop.hru", 26, "0.0", "Inf", not_finite},   // the optional pothole records
    {"demo", "s1crop.sol", 4, "1400.00", "Inf", not_finite},
    {"demo", "s1crop.chm", 4, "8.00", "NaN", not_finite},
    {"demo", "s1crop.chm", 12, "0.020", "1e999", not_finite},
    {"demo", "s1crop.gw", 2, "200.0", "NaN", not_finite},
    {"demo", "s1crop.mgt", 11, "78.0", "-Inf", not_finite},
    {"demo", "s3crop.ops", 2, "80.00000", "NaN", not_finite},
    {"demo", "sub1.sub", 2, "12.0", "1e999", not_finite},
    {"demo", "sub1.wgn", 5, "2.84", "NaN", not_finite},
    {"demo", "sub1.pnd", 3, "0.0", "NaN", not_finite},
    {"demo", "sub1.wus", 8, "0.1", "NaN", not_finite},
    {"demo", "crops.db", 2, "39.0", "NaN", not_finite},
    {"demo", "fertiliser.db", 1, "0.460", "NaN", not_finite},
    {"demo", "pesticides.db", 1, "100.0", "Inf", not_finite},
    {"demo", "tillage.db", 1, "0.950", "NaN", not_finite},
    {"demo", "urban.db", 2, "0.220", "NaN", not_finite},
    {"demo", "demo.wwq", 4, "50.0", "NaN", not_finite},
    {"demo", "rch1.rte", 2, "5.0", "1e999", not_finite},
    {"demo", "rch1.swq", 3, "1.0", "NaN", not_finite},
    {"demo", "outlet.res", 5, "45.0", "-1e999", not_finite},
    {"demo", "outlet.lwq", 5, "10.0", "NaN", not_finite},
    {"demo", "townwwtp.mon", 7, "1150.0", "NaN", not_finite},
    {"demo", "raindepos.dat", 6, "0.450", "NaN", not_finite},
    {"demo", "demo.fig", 6, "0.0", "NaN", "expected a finite number (real argument)"},
    // A NaN rain was taken as missing and generated, a NaN temperature used.
    {"demo", "rainfall.dat", 5, "0.0", "NaN", not_finite},
    {"demo", "airtemp.dat", 5, "5.3", "NaN", not_finite},
    // Below the missing mark, but not a number: not taken as missing.
    {"demo", "rainfall.dat", 5, "0.0", "-Inf", not_finite},
    {"demo", "airtemp.dat", 5, "-3.4", "-1e99", not_finite},
    {"hourly", "rainhour.dat", 5, "0.0", "Inf", not_finite},
    {"hourly", "pet.dat", 2, "0.4", "NaN", not_finite},
    {"hourly", "outflow.dat", 2, "0.09", "NaN", "expected the day's outflow, m3/s, as a finite number"},
    {"hourly", "upstream.dat", 7, "7.63539E+03", "NaN", not_finite},
    // Finite measurements no day can have: the maximum temperature ended in
    // NaN, the negative evapotranspiration demand made 2,505 mm of water
    // yield from 913 mm of rain.
    {"demo", "airtemp.dat", 5, "5.3", "99999",
     "the temperature in columns 8-12 is 9999.9 deg C: a measured value lies within -90 to 60 deg C (a value below -97 "
     "marks a missing one)"},
    {"demo", "airtemp.dat", 5, "-3.4", "-95.0", "the temperature in columns 13-17 is -95 deg C"},
    {"demo", "rainfall.dat", 5, "0.0", "-5.0", "the precipitation in columns 8-12 is -5 mm: a measured value lies within 0 to 3000 mm"},
    {"hourly", "rainhour.dat", 5, "0.0", "4000.", "the precipitation in columns 13-17 is 4000 mm"},
    {"hourly", "pet.dat", 2, "0.4", "-5.0",
     "the potential evapotranspiration in columns 8-12 is -5 mm: a measured value lies within 0 to 50 mm"},
};

TEST_F(SpoiltProject, AValueThatIsNotFiniteOrNotPossibleStopsTheRunAtItsField) {
    for (const Spoilt& c : spoilt_values) {
        SCOPED_TRACE(std::string(c.example) + " " + c.file + " line " + std::to_string(c.line) + ": " + c.new_text);
        TearDown();
        SetUp();
        lay_out(c.example);
        spoil(c.file, c.line, c.old_text, c.new_text);
        EXPECT_EQ(run_host(), 2) << errors_;
        const std::string where = std::string("tavisk: ") + c.file + " line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(errors_.rfind(where + c.message, 0), 0u) << errors_;
        EXPECT_FALSE(completed());
    }
}

// The mark of a missing value stays: -99 rain and temperatures are generated,
// and the run completes.
TEST_F(SpoiltProject, MissingMarksAreStillGenerated) {
    lay_out("demo");
    spoil("rainfall.dat", 5, "0.0", "-99.0");
    spoil("airtemp.dat", 6, "-2.0", "-99.0");
    ASSERT_EQ(run_host(), 0) << errors_;
    EXPECT_TRUE(completed());
}

}  // namespace
}  // namespace tavisk::testing
