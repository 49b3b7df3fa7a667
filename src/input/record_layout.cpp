/*
 * Holds the record tables of three input files and steps a reading position through one of them in
 * time with the file itself. A caller hands a table to a Walker and asks for records by number;
 * take checks the request, reads away the records in between and moves next_, and the caller's own
 * read must follow at once. The position in the file and next_ have to advance together, since
 * nothing but that agreement ties a value to its name. A request that breaks the layout stops the
 * run with code 3, a file that ends too early with code 2.
 */
#include "input/record_layout.hpp"

#include "platform/stop.hpp"
#include "platform/text.hpp"
#include "platform/units.hpp"

namespace tavisk::record_layout {
namespace {

constexpr Kind L = Kind::line;
constexpr Kind I = Kind::integer;
constexpr Kind R = Kind::real;

// An entry's place is its record number, with record n at index n - 1, so NBYR, the eighth entry,
// is record 8. Inserting or removing an entry renumbers all that follow, and callers that pass
// those numbers must change with it.
constexpr Record file_cio_records[] = {
    {L, "heading"}, {L, "heading"}, {L, "title line 1"}, {L, "title line 2"}, {L, "title line 3"},
    {L, "heading"}, {L, "configuration file name"},  // 7
    {I, "NBYR"}, {I, "IYR"}, {I, "IDAF"}, {I, "IDAL"},  // 8-11
    {L, "heading"}, {I, "IGEN"}, {I, "PCPSIM"}, {I, "IDT"}, {I, "IDIST"}, {R, "REXP"},  // 12-17
    {I, "NRGAGE"}, {I, "NRTOT"}, {I, "NRGFIL"}, {I, "TMPSIM"}, {I, "NTGAGE"}, {I, "NTTOT"}, {I, "NTGFIL"},  // 18-24
    {I, "SLRSIM"}, {I, "NSTOT"}, {I, "RHSIM"}, {I, "NHTOT"}, {I, "WNDSIM"}, {I, "NWTOT"},  // 25-30
    {I, "FCSTYEAR"}, {I, "FCSTDAY"}, {I, "FCSTCYCLES"},  // 31-33
    {L, "heading"}, {L, "precipitation files 1-6"}, {L, "precipitation files 7-12"},
    {L, "precipitation files 13-18"},  // 34-37
    {L, "heading"}, {L, "temperature files 1-6"}, {L, "temperature files 7-12"},
    {L, "temperature files 13-18"},  // 38-41
    {L, "solar radiation file name"}, {L, "relative humidity file name"}, {L, "wind speed file name"},
    {L, "forecast file name"},  // 42-45
    {L, "heading"}, {L, "basin file name"}, {L, "heading"},  // 46-48
    {L, "crop database name"}, {L, "tillage database name"}, {L, "pesticide database name"},
    {L, "fertiliser database name"}, {L, "urban database name"},  // 49-53
    {L, "heading"}, {I, "ISPROJ"}, {I, "ICLB"}, {L, "calibration file name"},  // 54-57
    {L, "heading"}, {I, "IPRINT"}, {I, "NYSKIP"}, {I, "ILOG"}, {I, "IPRP"}, {I, "IPRS"},  // 58-63
};

// Numeric records such as ELEVB are of kind line where one record is read with a format; there a
// blank line counts as the record.
constexpr Record subbasin_records[] = {
    {L, "heading"}, {R, "SUB_KM"}, {L, "project coefficients"}, {L, "heading"},  // 1-4
    {R, "LATITUDE"}, {R, "ELEV"},  // 5-6
    {I, "IRGAGE"}, {I, "ITGAGE"}, {I, "ISGAGE"}, {I, "IHGAGE"}, {I, "IWGAGE"},  // 7-11
    {L, "weather-statistics file name"}, {I, "FCST_REG"},  // 12-13
    {L, "heading"}, {L, "heading"}, {L, "ELEVB"}, {L, "heading"}, {L, "ELEVB_FR"}, {L, "heading"},
    {L, "SNOEB"},  // 14-20
    {R, "PLAPS"}, {R, "TLAPS"}, {R, "SNO_SUB"},  // 21-23
    {L, "heading"}, {R, "CH_L1"}, {R, "CH_S1"}, {R, "CH_W1"}, {R, "CH_K1"}, {R, "CH_N1"},  // 24-29
    {L, "heading"}, {L, "pond file name"}, {L, "heading"}, {L, "water-use file name"},  // 30-33
    {L, "heading"}, {R, "CO2"}, {L, "heading"},  // 34-36
    {L, "RFINC January-June"}, {L, "heading"}, {L, "RFINC July-December"}, {L, "heading"},
    {L, "TMPINC January-June"}, {L, "heading"}, {L, "TMPINC July-December"}, {L, "heading"},
    {L, "RADINC January-June"}, {L, "heading"}, {L, "RADINC July-December"}, {L, "heading"},
    {L, "HUMINC January-June"}, {L, "heading"}, {L, "HUMINC July-December"}, {L, "heading"},  // 37-52
    {I, "HRUTOT"},  // 53
};

// A blank line straight after NMGT is itself taken as record 3, which leaves the heading text for
// record 4; a blank line after the heading is passed over on the way to IGRO.
constexpr Record management_records[] = {
    {L, "title"}, {I, "NMGT"}, {L, "heading"}, {I, "IGRO"}, {I, "PLANT_ID"},  // 1-5
    {R, "LAI_INIT"}, {R, "BIO_INIT"}, {R, "PHU_PLT"}, {L, "heading"},  // 6-9
    {R, "BIOMIX"}, {R, "CN2"}, {R, "USLE_P"}, {R, "BIO_MIN"}, {R, "FILTERW"}, {L, "heading"},  // 10-15
    {I, "IURBAN"}, {I, "URBLU"}, {L, "heading"},  // 16-18
    {I, "IRRSC"}, {I, "IRRNO"}, {R, "FLOWMIN"}, {R, "DIVMAX"}, {R, "FLOWFR"}, {L, "heading"},  // 19-24
    {R, "DDRAIN"}, {R, "TDRAIN"}, {R, "GDRAIN"}, {L, "heading"},  // 25-28
    {I, "NROT"}, {L, "heading"},  // 29-30
};

// The counts catch a lost or doubled entry at compile time, but not two entries swapped or given
// the wrong kind.
static_assert(std::size(file_cio_records) == 63);
static_assert(std::size(subbasin_records) == 53);
static_assert(std::size(management_records) == 30);

const char* kind_name(Kind kind) {
    switch (kind) {
        case Kind::line: return "a record read with a format";
        case Kind::integer: return "a free-form integer";
        case Kind::real: return "a free-form real";
    }
    return "";
}

}  // namespace

std::span<const Record> file_cio() { return file_cio_records; }
std::span<const Record> subbasin_file() { return subbasin_records; }
std::span<const Record> management_file() { return management_records; }

// The value is thrown away, but the read must be of the record's own kind so that it uses up the
// same lines as a real reader would.
void Walker::pass_one() {
    require_record();
    switch (layout_[static_cast<std::size_t>(next_ - 1)].kind) {
        case Kind::line: {
            Text<1> ignored;
            io::read_fmt(unit_, "(a1)", ignored);
            break;
        }
        case Kind::integer: {
            std::int32_t ignored = 0;
            io::read_list(unit_, ignored);
            break;
        }
        case Kind::real: {
            float ignored = 0.0f;
            io::read_list(unit_, ignored);
            break;
        }
    }
    ++next_;
}

// Does nothing when number is not beyond next_. The bound on last lets pass_all ask for one past
// the final record.
void Walker::pass_to(int number) {
    const int last = static_cast<int>(layout_.size());
    while (next_ < number && next_ <= last) pass_one();
}

void Walker::take(int first, int last, Kind kind) {
    // A reader that reads a record otherwise than its layout says, or out of
    // order, would put the count and the reader out of step: a fault of the
    // program, not of the file.
    for (int number = first; number <= last; ++number)
        if (number < next_ || number > static_cast<int>(layout_.size()) ||
            layout_[static_cast<std::size_t>(number - 1)].kind != kind)
            stop_run("tavisk: internal error: record " + std::to_string(number) + " of " + io::file_name(unit_) +
                         " is read as " + kind_name(kind) + " out of its layout",
                     3);
    // The checks above leave next_ at or before first, so this lands exactly on first. With next_
    // at 34, taking 39 to 41 reads away 34 to 38 and leaves next_ at 42.
    pass_to(first);
    // Must come before next_ moves, because the message names the record at next_. Only the first
    // record of a range is tested here.
    require_record();
    next_ = last + 1;
}

void Walker::require_record() const {
    // The end of the file where a record is due: say which record it is.
    if (!io::at_end(unit_)) return;
    const std::string name = io::file_name(unit_);
    const std::string what = layout_[static_cast<std::size_t>(next_ - 1)].name;
    if (io::file_missing(unit_))
        stop_run("tavisk: " + name + ": the file does not exist (needed " + what + ")" + io::cut_name_note(name), 2);
    // The line number comes from the file and the record number from the layout; blank lines
    // passed over make the two differ.
    stop_run("tavisk: " + name + " line " + std::to_string(io::record_number(unit_) + 1) +
                 ": the file ends before this line, which should hold " + what + " (record " +
                 std::to_string(next_) + ")",
             2);
}

void Walker::integer(int number, std::int32_t& value) {
    take(number, number, Kind::integer);
    io::read_list(unit_, value);
}

void Walker::real(int number, float& value) {
    take(number, number, Kind::real);
    io::read_list(unit_, value);
}

}  // namespace tavisk::record_layout
