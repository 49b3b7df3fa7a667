// The counting pass: reads the project once, quickly and only for what it
// counts, so that every array of the store can be created with the extents
// the project needs before the readers fill it.
#include <algorithm>
#include <cstdint>
#include <string>

#include "input/config_line.hpp"
#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "input/record_layout.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;
using input_errors::stop_at_end;
using input_errors::stop_at_record;

namespace {

// Units of the pass; all are closed again before it returns.
constexpr int cio_unit = 1;
constexpr int fig_unit = 3;
constexpr int crop_unit = 4;
constexpr int till_unit = 9995;
constexpr int pest_unit = 9996;
constexpr int fert_unit = 7;
constexpr int urban_unit = 8;
constexpr int sub_unit = 2;
constexpr int soil_unit = 9;
constexpr int mgt_unit = 10;
constexpr int chem_unit = 11;
constexpr int fcst_unit = 12;

// Highest operation code of a management file that the count looks at.
constexpr int last_operation_code = 16;

// Bounds of the counts that the input sets, so that a number mistyped in one
// field cannot make the store ask for gigabytes. The HRU tables of fixed
// capacity bound the HRUs; the other bounds are far above any basin model:
// every storage location takes 3.3 kB of hydrograph storage, every rotation
// year hundreds of bytes per HRU, and so on.
constexpr std::int32_t max_hrus = snam.capacity;
constexpr std::int32_t max_locations = 50000;
constexpr std::int32_t max_years = 1000;
constexpr std::int32_t max_rotation_years = 100;
constexpr std::int32_t max_gauges = 10000;
constexpr std::int32_t max_gauge_files = rfile.capacity;
constexpr std::int32_t max_forecast_regions = 1000;

// A count read from a record must not pass its bound.
void check_bound(int unit, std::int32_t value, std::int32_t bound, const std::string& what, long line = 0) {
    if (value > bound)
        stop_at_record(unit, what + " is " + std::to_string(value) + ", more than the " + std::to_string(bound) +
                                 " that a project may have",
                       line);
}

void skip_record(int unit) {
    Text<1> ignored;
    io::read_fmt(unit, "(a1)", ignored);
}
void skip_records(int unit, int count) {
    for (int k = 0; k < count; ++k) skip_record(unit);
}
void open_named(int unit, Text<13>& name) {
    caps(name);
    io::open_input(unit, name.trimmed());
}

struct FileCioCounts {
    Text<13> fig_name;
    Text<13> forecast_name;
    Text<13> database_names[5];  // crop, tillage, pesticide, fertiliser, urban
};

// Records 1 to 53 of file.cio, walked by the layout the master-file reader
// walks.
FileCioCounts read_file_cio(bool forecast_wanted) {
    FileCioCounts names;
    io::open_input(cio_unit, "file.cio");
    record_layout::Walker cio(cio_unit, record_layout::file_cio());
    cio.lines(3, 5, "(20a4)", title.entries());
    cio.line(7, "(a13)", names.fig_name);
    cio.integer(8, myr);  // nbyr
    check_bound(cio_unit, myr, max_years, "the number of simulated years NBYR");
    cio.integer(15, mstep);  // idt
    const struct {
        int record;
        std::int32_t* count;
        std::int32_t bound;
        const char* what;
    } gauge_counts[] = {
        {18, &nrgage, max_gauge_files, "the number of precipitation files"},
        {19, &nrtot, max_gauges, "the number of precipitation gauges"},
        {20, &nrgfil, max_gauges, "the number of precipitation gauges of a file"},
        {22, &ntgage, max_gauge_files, "the number of temperature files"},
        {23, &nttot, max_gauges, "the number of temperature gauges"},
        {24, &ntgfil, max_gauges, "the number of temperature gauges of a file"},
        {26, &nstot, max_gauges, "the number of solar radiation gauges"},
        {28, &nhtot, max_gauges, "the number of relative humidity gauges"},
        {30, &nwtot, max_gauges, "the number of wind speed gauges"},
    };
    for (const auto& gauge : gauge_counts) {
        cio.integer(gauge.record, *gauge.count);
        check_bound(cio_unit, *gauge.count, gauge.bound, gauge.what);
    }
    if (forecast_wanted) cio.line(45, "(a13)", names.forecast_name);
    for (int k = 0; k < 5; ++k) cio.line(49 + k, "(a13)", names.database_names[k]);
    return names;
}

// Database scans: every read with a status check, to the end of the file.
// A record number that cannot be read counts as 0 and does not end the scan.
std::int32_t scan_crop_database() {
    std::int32_t largest = 0;
    for (;;) {
        std::int32_t number = 0;
        const int status = io::read_list_status(crop_unit, number);
        if (status == io::iostat_end) break;
        if (status != 0) number = 0;
        check_bound(crop_unit, number, cpnm.capacity, "the crop number");
        bool complete = true;
        for (int k = 0; k < 4 && complete; ++k) {
            Text<1> ignored;
            complete = io::read_fmt_status(crop_unit, "(a1)", ignored) != io::iostat_end;
        }
        if (!complete) break;
        largest = std::max(largest, number);
    }
    return largest;
}

std::int32_t scan_numbered_database(int unit, std::string_view number_format, int records_per_entry, int capacity,
                                    const char* kind) {
    std::int32_t largest = 0;
    for (;;) {
        std::int32_t number = 0;
        const int status = io::read_fmt_status(unit, number_format, number);
        if (status == io::iostat_end) break;
        if (status != 0) number = 0;
        check_bound(unit, number, capacity, std::string("the ") + kind + " number");
        bool complete = true;
        for (int k = 1; k < records_per_entry && complete; ++k) {
            Text<1> ignored;
            complete = io::read_fmt_status(unit, "(a1)", ignored) != io::iostat_end;
        }
        if (!complete) break;
        largest = std::max(largest, number);
    }
    return largest;
}

void flag_pesticide(std::int32_t number) {
    if (number >= 1 && number <= mpdb) pstflg(number) = 1;
}

// One rotation year closes: raise the largest per-year counts, which the
// end of the pass increments once more.
void close_rotation_year(const std::int32_t (&count)[last_operation_code + 1]) {
    const std::int32_t plantings = count[1];
    // Crop slots: slot 1 holds the crop carried into the year, each planting
    // takes the next and writes its crop into the one after it.
    mcr = std::max({mcr, plantings + 1, count[5], count[8]});
    // Slots of the scheduled operations of one kind. Plantings and
    // harvest-and-kill operations together take curve-number slots of the
    // year as well, so their sum has to fit too.
    std::int32_t applications = std::max(plantings + 1, plantings + count[5]);
    for (int code : {2, 3, 4, 6, 10, 11, 12, 13, 14, 15, 16}) applications = std::max(applications, count[code]);
    mapp = std::max(mapp, applications);
    mgr = std::max(mgr, count[9]);
    mcut = std::max({mcut, count[7], count[15]});
}

// Header records 1 to 30 of a management file, walked by the layout the
// management reader walks; returns the number of rotation years (record 29).
std::int32_t read_management_header() {
    std::int32_t rotation_years = 0;
    record_layout::Walker header(mgt_unit, record_layout::management_file());
    header.integer(29, rotation_years);
    check_bound(mgt_unit, rotation_years, max_rotation_years, "the number of rotation years");
    header.pass_all();
    return rotation_years;
}

void scan_management() {
    const std::int32_t rotation_years = read_management_header();
    mnr = std::max(mnr, rotation_years);
    if (rotation_years < 1) return;
    std::int32_t count[last_operation_code + 1] = {};
    std::int32_t years_closed = 0;
    while (years_closed < rotation_years) {
        std::int32_t code = 0;
        std::int32_t first_value = 0;
        io::read_fmt(mgt_unit, "(16x,i2,1x,i4)", code, first_value);
        if (code < 0 || code > last_operation_code) continue;
        if (code == 0) {
            close_rotation_year(count);
            std::fill(std::begin(count), std::end(count), 0);
            ++years_closed;
            continue;
        }
        ++count[code];
        // Pesticide applications, single (4) and continuous (15), both name
        // the pesticide in their first value; the management reader takes a
        // slot in the pesticide arrays for each of them.
        if (code == 4 || code == 15) flag_pesticide(first_value);
    }
}

void scan_soil() {
    skip_records(soil_unit, 7);
    float depth[25] = {};
    io::read_fmt(soil_unit, "(27x,25f12.2)", std::span<float>(depth, 25));
    std::int32_t layers = 0;
    while (layers < 25 && depth[layers] > 0.001f) ++layers;
    mlyr = std::max(mlyr, layers);
}

void scan_chemicals() {
    for (int k = 0; k < 11; ++k) {
        Text<1> ignored;
        if (io::read_fmt_status(chem_unit, "(a1)", ignored) == io::iostat_end) return;
    }
    for (;;) {
        std::int32_t number = 0;
        const int status = io::read_list_status(chem_unit, number);
        if (status == io::iostat_end) return;
        if (status == 0) flag_pesticide(number);
    }
}

// The names of one HRU line: HRU, management, soil and chemical file.
struct HruNames {
    Text<13> hru;
    Text<13> management;
    Text<13> soil;
    Text<13> chemical;
};

HruNames read_hru_line() {
    HruNames names;
    io::read_fmt(sub_unit, "(4a13)", names.hru, names.management, names.soil, names.chemical);
    return names;
}

void scan_hru(HruNames& names) {
    // The soil and management files have records that every HRU needs: a
    // line that names none cannot be counted (nor read later).
    if (names.soil.is_blank())
        stop_at_record(sub_unit, "the HRU line names no soil file in columns 27-39");
    if (names.management.is_blank())
        stop_at_record(sub_unit, "the HRU line names no management file in columns 14-26");
    open_named(soil_unit, names.soil);
    open_named(mgt_unit, names.management);
    open_named(chem_unit, names.chemical);
    scan_soil();
    scan_management();
    scan_chemicals();
    io::close(chem_unit);
    io::close(mgt_unit);
    io::close(soil_unit);
}

// Records 1 to 53 of a subbasin file, walked by the layout the subbasin
// reader walks; returns the HRU count of record 53.
std::int32_t read_subbasin_header() {
    std::int32_t hru_count = 0;
    record_layout::Walker header(sub_unit, record_layout::subbasin_file());
    header.integer(53, hru_count);
    if (hru_count < 0)
        stop_at_record(sub_unit, "the number of HRUs is " + std::to_string(hru_count) + "; it cannot be negative");
    // The HRU tables of fixed capacity hold so many HRUs and no more.
    if (hru_count > max_hrus - mhru)
        stop_at_record(sub_unit, "the project has more HRUs than this build holds (" + std::to_string(max_hrus) +
                                     "): the " + std::to_string(hru_count) + " HRUs of this subbasin bring the count from " +
                                     std::to_string(mhru) + " past it");
    return hru_count;
}

void scan_subbasin(Text<13>& name) {
    open_named(sub_unit, name);
    const std::int32_t hru_count = read_subbasin_header();
    mhru += hru_count;
    hruallo(hru_count);
    io::close(sub_unit);
}

void scan_configuration() {
    std::string line;
    std::int32_t largest_output_point = 0;
    for (;;) {
        if (!config_line::next_line(fig_unit, line)) stop_at_end(fig_unit, "a command line (the list ends with code 0)");
        if (!line.empty() && line[0] == '*') continue;
        const config_line::Command command = config_line::parse(fig_unit, line, config_line::Form::count);
        if (command.code < 0)
            stop_at_record(fig_unit, "command code " + std::to_string(command.code) +
                                         " is not a command: codes run from 0 (the end of the list) upwards");
        check_bound(fig_unit, command.location, max_locations, "output location");
        Text<13> name;
        switch (command.code) {
            case 1:
                ++msub;
                io::read_fmt(fig_unit, "(10x,a13)", name);
                scan_subbasin(name);
                break;
            case 2: ++mch; skip_record(fig_unit); break;
            case 3: ++mres; skip_record(fig_unit); break;
            case 4: ++mtran; skip_record(fig_unit); break;
            case 6: ++mrech; skip_record(fig_unit); break;
            case 7: ++mrecm; skip_record(fig_unit); break;
            case 8: ++mrecy; skip_record(fig_unit); break;
            case 10: ++mrecd; skip_record(fig_unit); break;
            case 11: ++mrecc; skip_record(fig_unit); break;
            case 13: ++morve; skip_record(fig_unit); break;
            case 9:
            case 14: ++nsave; skip_record(fig_unit); break;
            case 16:
                // The monthly and yearly sums of the output points are kept
                // by point number, so they need a slot up to the largest
                // number in use (points run from 1 to 70).
                ++nauto;
                largest_output_point = std::max(
                    largest_output_point,
                    std::min(config_line::parse(fig_unit, line, config_line::Form::count_point).arg1, 70));
                skip_record(fig_unit);
                break;
            default: break;  // 0, 5, 12, 15 and above 16 have no second line
        }
        mhyd = std::max(mhyd, command.location);
        if (command.code == 0) {
            nauto = std::max(nauto, largest_output_point);
            return;
        }
    }
}

void scan_forecast(Text<13>& name) {
    caps(name);
    if (name.is_blank()) {
        mfcst = 1;
        return;
    }
    io::open_input(fcst_unit, name.trimmed());
    skip_record(fcst_unit);
    std::int32_t regions = 0;
    io::read_fmt(fcst_unit, "(i6)", regions);
    std::int32_t largest = 0;
    for (std::int32_t k = 1; k <= regions; ++k) {
        skip_record(fcst_unit);
        std::int32_t region = 0;
        io::read_fmt(fcst_unit, "(i6)", region);
        check_bound(fcst_unit, region, max_forecast_regions, "the forecast region number");
        largest = std::max(largest, region);
        skip_records(fcst_unit, 10);
    }
    mfcst = largest + 1;
    io::close(fcst_unit);
}

void count_project(bool first_count) {
    title.blank();
    nrgage = nrtot = nrgfil = ntgage = nttot = ntgfil = nstot = nhtot = nwtot = 0;
    mstep = 0;
    myr = 0;

    FileCioCounts names = read_file_cio(first_count);
    myr += 2;
    mstep = mstep > 0 ? 1440 / mstep + 1 : 2;

    open_named(fig_unit, names.fig_name);
    open_named(crop_unit, names.database_names[0]);
    open_named(till_unit, names.database_names[1]);
    open_named(pest_unit, names.database_names[2]);
    open_named(fert_unit, names.database_names[3]);
    open_named(urban_unit, names.database_names[4]);

    mhru = 0;
    msub = mch = mhyd = 1;
    mres = mlyr = mpst = mcr = mapp = mgr = mcut = mnr = morve = 0;
    mrecc = mrecd = mrech = mrecm = mrecy = mtran = nsave = nauto = mcrdb = 0;

    mcrdb = std::max(1, scan_crop_database());
    mudb = std::max(1, scan_numbered_database(urban_unit, "(i3)", 2, urbname.capacity, "urban land type"));
    mfdb = std::max(1, scan_numbered_database(fert_unit, "(i4)", 1, fertnm.capacity, "fertiliser"));
    mpdb = std::max(1, scan_numbered_database(pest_unit, "(i3)", 1, pname.capacity, "pesticide"));
    mtil = std::max(1, scan_numbered_database(till_unit, "(i4)", 1, tillnm.capacity, "tillage operation"));

    if (first_count) {
        pstflg.allocate("getallo", "pstflg", mpdb);
    }
    pstflg.fill(0);

    scan_configuration();

    mhru = std::max(mhru, 1);
    msub = std::max(msub, 1);
    mch = std::max(mch, 1);
    mrecc = std::max(mrecc, 1);
    mrecd = std::max(mrecd, 1);
    mrech = std::max(mrech, 1);
    mrecm = std::max(mrecm, 1);
    mrecy = std::max(mrecy, 1);
    mres = std::max(mres, 1);

    mhyd = mhyd + nsave + nauto + mtran + 1;
    mlyr += 2;
    mcr += 1;
    mapp += 1;
    mgr += 1;
    mcut += 1;
    mnr += 1;

    const auto flags = pstflg.elements();
    mpst = static_cast<std::int32_t>(std::count(flags.begin(), flags.end(), 1)) + 1;

    // Gauge defaults as the master-file reader applies them.
    if (nrgfil < 1) nrgfil = 10;
    if (nrtot < 1) nrtot = nrgage * nrgfil;
    if (ntgfil < 1) ntgfil = 10;
    if (nttot < 1) nttot = ntgage * ntgfil;
    mrg = std::max({1, nrtot, nttot, nstot, nhtot, nwtot});

    if (first_count) scan_forecast(names.forecast_name);

    for (int unit : {cio_unit, fig_unit, crop_unit, till_unit, pest_unit, fert_unit, urban_unit}) io::close(unit);
}

}  // namespace

void getallo() { count_project(true); }

void getallo2() { count_project(false); }

void hruallo(int hru_count) {
    skip_record(sub_unit);  // 54
    int special_hrus = 0;
    for (int line = 0; line < 3; ++line) {  // pothole, floodplain, riparian
        skip_record(sub_unit);
        HruNames names = read_hru_line();
        if (names.hru.is_blank()) continue;
        ++special_hrus;
        scan_hru(names);
    }
    skip_record(sub_unit);  // 61
    // The special lines are HRUs of the subbasin too: a count that leaves no
    // room for them would number them beyond the subbasin's HRUs.
    if (special_hrus > hru_count)
        stop_at_record(sub_unit, "the pothole, floodplain and riparian lines above name " +
                                     std::to_string(special_hrus) + " HRU files, more than the " +
                                     std::to_string(hru_count) + " HRUs that the subbasin's HRU count gives");
    for (int k = special_hrus + 1; k <= hru_count; ++k) {
        HruNames names = read_hru_line();
        scan_hru(names);
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void getallo_() { tavisk::getallo(); }
extern "C" TAVISK_EXPORT void getallo2_() { tavisk::getallo2(); }
extern "C" TAVISK_EXPORT void hruallo_(int* hru_count) { tavisk::hruallo(*hru_count); }
