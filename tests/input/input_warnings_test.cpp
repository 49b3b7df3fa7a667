// What the readers say in the input summary "input.std" about text they read
// otherwise than it stands: a file name cut to its 13-character field, and a
// line of an optional record passed over because it does not read as its
// values. Defective copies of the demo project, each read as far as it goes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "input/input.hpp"
#include "input_fixture.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

class InputWarningsTest : public ProjectTest {
protected:
    // The warnings of input.std after reading the demo with the lines changed
    // (file, line, text), whether or not the reading got to its end.
    std::vector<std::string> warnings_with(const std::vector<std::pair<std::string, std::pair<int, std::string>>>& edits) {
        copy_folder(demo_project());
        for (const auto& [file, edit] : edits) set_line(file, edit.first, edit.second);
        (void)message_if_stopped([] {
            getallo();
            allocate_parms();
            read_project();
        });
        io::close_all();
        release_everything();
        std::vector<std::string> warnings;
        for (const std::string& line : file_lines(folder() / "input.std"))
            if (line.rfind("WARNING: ", 0) == 0) warnings.push_back(line);
        return warnings;
    }
};

TEST_F(InputWarningsTest, FileNameLongerThanItsFieldIsNamedWithWhatWasRead) {
    const struct {
        std::string file;
        int line;
        std::string text;
        std::string warning;
    } cases[] = {
        // Named before the input summary exists: the warning waits for it.
        {"file.cio", 53, "urban.db.backup-2016",
         "WARNING: file.cio line 53: the file name \"urban.db.backup-2016\" in columns 1-13 is longer than its 13 "
         "characters: it is read as \"urban.db.back\""},
        {"demo.fig", 19, "          townwwtp.monthly",
         "WARNING: demo.fig line 19: the file name \"townwwtp.monthly\" in columns 11-23 is longer than its 13 "
         "characters: it is read as \"townwwtp.mont\""},
        {"demo.fig", 28, "          outlet.res   outlet.lwq.old",
         "WARNING: demo.fig line 28: the file name \"outlet.lwq.old\" in columns 24-36 is longer than its 13 "
         "characters: it is read as \"outlet.lwq.ol\""},
        {"sub1.sub", 12, "sub1.wgn.statistics",
         "WARNING: sub1.sub line 12: the file name \"sub1.wgn.statistics\" in columns 1-13"},
        {"outlet.res", 24, "outlet_monthly.out",
         "WARNING: outlet.res line 24: the file name \"outlet_monthly.out\" in columns 1-13 is longer than its 13 "
         "characters: it is read as \"outlet_monthl\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " line " + std::to_string(c.line));
        const std::vector<std::string> warnings = warnings_with({{c.file, {c.line, c.text}}});
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
    }
    // A cut name that names no file stops the run where the file is needed,
    // saying that the name was cut.
    copy_folder(demo_project());
    set_line("file.cio", 47, "demo.bsn.2016-copy");
    const std::string message = message_if_stopped([] {
        getallo();
        allocate_parms();
        read_project();
    });
    EXPECT_NE(message.find("demo.bsn.2016: the file does not exist"), std::string::npos) << message;
    EXPECT_NE(message.find("the name was cut to 13 characters from \"demo.bsn.2016-copy\""), std::string::npos)
        << message;
    io::close_all();
    release_everything();
    // A name of exactly 13 characters, with its comment after a blank, is no
    // cut name; nor is the demo as it is.
    EXPECT_TRUE(warnings_with({{"demo.fig", {19, "          townwwtp.mon1 loads of the plant"}}}).empty());
    EXPECT_TRUE(warnings_with({}).empty());
}

TEST_F(InputWarningsTest, LinePassedOverIsNamedOncePerFile) {
    const struct {
        std::vector<std::pair<std::string, std::pair<int, std::string>>> edits;
        std::vector<std::string> warnings;
    } cases[] = {
        // Two bad optional lines of one HRU file: the first one is named.
        {{{"s1crop.hru", {10, "x.95       soil evaporation compensation factor"}},
          {"s1crop.hru", {12, "lots       initial residue"}}},
         {"WARNING: s1crop.hru line 10: the text of this line does not read as the values it should hold and is "
          "passed over"}},
        // Files of different kinds each say so.
        {{{"s1crop.hru", {12, "lots       initial residue"}}, {"outlet.res", {3, "January    first month"}}},
         {"WARNING: s1crop.hru line 12:", "WARNING: outlet.res line 3:"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> warnings = warnings_with(c.edits);
        ASSERT_EQ(warnings.size(), c.warnings.size());
        for (std::size_t k = 0; k < warnings.size(); ++k)
            EXPECT_EQ(warnings[k].rfind(c.warnings[k], 0), 0u) << warnings[k];
    }
}

}  // namespace
}  // namespace tavisk::testing
