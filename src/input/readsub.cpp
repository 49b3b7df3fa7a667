// The subbasin file: area, climate stations, elevation bands, tributary
// channel, monthly climate-change adjustments and the list of HRUs, whose own
// files are read here too.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "input/record_layout.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/text.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_errors::stop_at_record;

namespace {

constexpr int sub_unit = 101;

// Per subbasin number, which of its snow parameters are the basin's (the
// subbasin gave none of its own), in the order of the highest and lowest melt
// factors, the snowfall temperature and the melt base temperature:
// a later change of a basin value, as the parameter studies make after
// reading, must reach them too.
constexpr int snow_values = 4;
std::vector<std::array<bool, snow_values>> snow_of_basin;

// The subbasin's copy of snow parameter n.
float& subbasin_snow(int n, std::int32_t sub) {
    switch (n) {
        case 0: return sub_smfmx(sub);
        case 1: return sub_smfmn(sub);
        case 2: return sub_sftmp(sub);
        default: return sub_smtmp(sub);
    }
}

// The basin value of snow parameter n, the subbasin's default.
float basin_snow(int n) {
    switch (n) {
        case 0: return smfmx;
        case 1: return smfmn;
        case 2: return sftmp;
        default: return smtmp;
    }
}

void skip_record() {
    Text<1> ignored;
    io::read_fmt(sub_unit, "(a)", ignored);
}

// The six file names of an HRU line, in the order of their columns.
struct HruLine {
    Text<13> hru_file;
    Text<13> mgt_file;
    Text<13> sol_file;
    Text<13> chm_file;
    Text<13> gw_file;
    Text<13> ops_file;
    std::int32_t pothole_flag = 0;
};

HruLine read_hru_line(bool with_flag) {
    HruLine line;
    if (with_flag)
        io::read_fmt(sub_unit, "(6a13,i4)", line.hru_file, line.mgt_file, line.sol_file, line.chm_file, line.gw_file,
                     line.ops_file, line.pothole_flag);
    else {
        io::read_fmt(sub_unit, "(6a13)", line.hru_file, line.mgt_file, line.sol_file, line.chm_file, line.gw_file,
                     line.ops_file);
        input_errors::warn_if_name_cut(sub_unit, 66, line.ops_file);
    }
    return line;
}

// The subbasin's k-th HRU must lie within the HRU count of record 53 and
// within the store.
void check_hru_number(int k) {
    if (k > hrutot(i))
        stop_at_record(sub_unit, "HRU line " + std::to_string(k) + " of a subbasin whose number of HRUs is " +
                                     std::to_string(hrutot(i)) + ": the count must include the pothole, floodplain "
                                     "and riparian lines");
    if (nhru + k > mhru)
        stop_at_record(sub_unit, "HRU " + std::to_string(nhru + k) + " is beyond the " + std::to_string(mhru) +
                                     " HRUs the store was sized for");
}

// Opens the files of the HRU line for HRU `ihru` and reads them, in the
// order the readers depend on: scheduled practices, HRU, chemical,
// management, soil, groundwater.
void read_hru_files(HruLine& line) {
    struct Required {
        Text<13>* name;
        const char* columns;
        const char* what;
    };
    const Required required[] = {{&line.hru_file, "1-13", "HRU"},
                                 {&line.mgt_file, "14-26", "management"},
                                 {&line.sol_file, "27-39", "soil"},
                                 {&line.gw_file, "53-65", "groundwater"}};
    for (const Required& file : required)
        if (file.name->is_blank())
            stop_at_record(sub_unit, std::string("no ") + file.what + " file named in columns " + file.columns);
    caps(line.hru_file);
    caps(line.mgt_file);
    caps(line.sol_file);
    caps(line.chm_file);
    caps(line.gw_file);
    if (!line.ops_file.is_blank()) {
        caps(line.ops_file);
        io::open_input(111, line.ops_file.trimmed());
        readops();
    }
    io::open_input(106, line.chm_file.trimmed());
    io::open_input(107, line.sol_file.trimmed());
    io::open_input(108, line.hru_file.trimmed());
    io::open_input(109, line.mgt_file.trimmed());
    io::open_input(110, line.gw_file.trimmed());
    readhru();
    readchm();
    readmgt();
    readsol();
    readgw();
}

// The weather gauge column that a subbasin names must be one that the
// measured files of that element carry (file.cio gives their number), when
// the element is measured; it is checked on the line it was read from.
void check_gauge_column(std::int32_t column, const char* name, bool measured, std::int32_t columns,
                        const char* element) {
    if (!measured || (column >= 1 && column <= columns)) return;
    stop_at_record(sub_unit, std::string(element) + " gauge " + std::to_string(column) + " (" + name +
                                 ") is not a column of the measured " + element + " files, which carry columns 1 to " +
                                 std::to_string(columns) + " (file.cio)");
}

// With a forecast, the subbasin's forecast region must be one of the regions
// of the forecast file (the forecast reader keeps every skew it reads at 0.2
// or more, so a region the file does not hold has a skew of 0).
// A region of 0 or less stands for region 1.
void check_forecast_region(std::int32_t given) {
    if (fcstyr <= 0 || fcstday <= 0) return;
    const std::int32_t region = given <= 0 ? 1 : given;
    const bool held = region >= 1 && region <= fpcp_stat.extent(3) && fpcp_stat(1, 3, region) >= 0.2f;
    if (!held)
        stop_at_record(sub_unit, "forecast region " + std::to_string(region) +
                                     " (fcst_reg) is not a region of the forecast file");
}

}  // namespace

void readsub() {
    const int sub = i;
    Text<13> wgn_file, pond_file, wus_file;
    float band_snow0[10] = {};
    float sub_snow0 = 0.0f;
    float tributary_length = 0.0f;

    // Records 1 to 53, as the layout that the count walks too.
    record_layout::Walker header(sub_unit, record_layout::subbasin_file());
    header.real(2, sub_km(sub));
    // A subbasin without an area gets 1 km2 before its HRUs take their areas
    // from it, so that no HRU has an area of 0.
    if (sub_km(sub) <= 0.0f) sub_km(sub) = 1.0f;
    if (isproj == 2)
        header.line(3, "(f8.4,f4.2,5f8.3)", harg_petco(sub), cncoef_sub(sub), sub_smfmx(sub), sub_smfmn(sub),
                    sub_sftmp(sub), sub_smtmp(sub), sub_timp(sub));
    else {
        // Not given: each takes its default below.
        harg_petco(sub) = 0.0f;
        cncoef_sub(sub) = 0.0f;
        sub_smfmx(sub) = 0.0f;
        sub_smfmn(sub) = 0.0f;
        sub_sftmp(sub) = 0.0f;
        sub_smtmp(sub) = 0.0f;
        sub_timp(sub) = 0.0f;
    }
    header.real(5, sub_lat(sub));
    header.real(6, sub_elev(sub));
    header.integer(7, irgage(sub));
    check_gauge_column(irgage(sub), "irgage", pcpsim == 1, std::min(nrtot, mrg), "precipitation");
    header.integer(8, itgage(sub));
    check_gauge_column(itgage(sub), "itgage", tmpsim == 1, std::min(nttot, mrg), "temperature");
    header.integer(9, isgage(sub));
    check_gauge_column(isgage(sub), "isgage", slrsim == 1, std::min(nstot, mrg), "solar radiation");
    header.integer(10, ihgage(sub));
    check_gauge_column(ihgage(sub), "ihgage", rhsim == 1, std::min(nhtot, mrg), "relative humidity");
    header.integer(11, iwgage(sub));
    check_gauge_column(iwgage(sub), "iwgage", wndsim == 1 && ipet == 1, std::min(nwtot, mrg), "wind speed");
    header.line(12, "(a13)", wgn_file);
    input_errors::warn_if_name_cut(sub_unit, 1, wgn_file);
    caps(wgn_file);
    io::open_input(103, wgn_file.trimmed());
    header.integer(13, fcst_reg(sub));
    check_forecast_region(fcst_reg(sub));
    header.line(16, "(10f8.3)", elevb.column(sub));
    header.line(18, "(10f8.3)", elevb_fr.column(sub));
    header.line(20, "(10f8.3)", std::span<float>(band_snow0));
    header.real(21, plaps(sub));
    header.real(22, tlaps(sub));
    header.real(23, sub_snow0);
    header.real(25, tributary_length);
    header.real(26, ch_s(1, sub));
    header.real(27, ch_w(1, sub));
    header.real(28, ch_k(1, sub));
    header.real(29, ch_n(1, sub));
    header.line(31, "(a13)", pond_file);
    input_errors::warn_if_name_cut(sub_unit, 1, pond_file);
    caps(pond_file);
    io::open_input(104, pond_file.trimmed());
    header.line(33, "(a13)", wus_file);
    input_errors::warn_if_name_cut(sub_unit, 1, wus_file);
    caps(wus_file);
    io::open_input(105, wus_file.trimmed());
    header.real(35, co2(sub));
    // Monthly adjustments, January-June and July-December on two records each.
    FArray<float, 2>* adjustments[] = {&rfinc, &tmpinc, &radinc, &huminc};
    int record = 37;
    for (FArray<float, 2>* adjustment : adjustments) {
        const std::ptrdiff_t stride = adjustment->extent(1);
        header.line(record, "(6f8.3)", io::Strided<float>{&(*adjustment)(sub, 1), 6, stride});
        header.line(record + 2, "(6f8.3)", io::Strided<float>{&(*adjustment)(sub, 7), 6, stride});
        record += 4;
    }
    header.integer(53, hrutot(sub));
    if (hrutot(sub) < 0)
        stop_at_record(sub_unit, "the number of HRUs is " + std::to_string(hrutot(sub)) + ", below 0");
    skip_record();
    skip_record();

    // The pothole, floodplain and riparian lines come first; each names an HRU
    // when its HRU file name is not blank.
    int k = 1;
    {
        HruLine line = read_hru_line(false);
        if (!line.hru_file.is_blank()) {
            check_hru_number(1);
            ihru = nhru + 1;
            hru1(sub) = ihru;
            ipot(ihru) = ihru;
            read_hru_files(line);
            k = 2;
        }
    }
    for (int special = 1; special <= 2; ++special) {
        skip_record();
        HruLine line = read_hru_line(false);
        if (line.hru_file.is_blank()) continue;
        check_hru_number(k);
        ihru = nhru + k;
        if (k == 1) hru1(sub) = ihru;
        read_hru_files(line);
        ++k;
    }
    skip_record();
    const int first_regular = k;
    for (int hru_number = first_regular; hru_number <= hrutot(sub); ++hru_number) {
        check_hru_number(hru_number);
        ihru = nhru + hru_number;
        if (hru_number == 1) hru1(sub) = ihru;
        HruLine line = read_hru_line(true);
        // The flagged HRU holds the pothole of every regular HRU of the
        // subbasin, the lines before it included.
        if (line.pothole_flag == 1)
            for (int regular = nhru + first_regular; regular <= nhru + hrutot(sub); ++regular) ipot(regular) = ihru;
        read_hru_files(line);
    }

    // Subbasin defaults.
    if (harg_petco(sub) < 0.000001f) harg_petco(sub) = 0.0023f;
    if (cncoef_sub(sub) <= 0.000001f) cncoef_sub(sub) = cncoef > 0.000001f ? cncoef : 1.0f;
    if (fcst_reg(sub) <= 0) fcst_reg(sub) = 1;
    if (co2(sub) <= 0.0f) co2(sub) = 330.0f;
    if (ch_s(1, sub) <= 0.0f) ch_s(1, sub) = 0.0001f;
    if (ch_n(1, sub) <= 0.005f) ch_n(1, sub) = 0.005f;
    if (ch_n(1, sub) >= 0.70f) ch_n(1, sub) = 0.70f;
    if (snow_of_basin.size() <= static_cast<std::size_t>(sub))
        snow_of_basin.resize(static_cast<std::size_t>(sub) + 1, std::array<bool, snow_values>{});
    for (int n = 0; n < snow_values; ++n) {
        float& value = subbasin_snow(n, sub);
        const bool of_basin = value < 0.000001f;
        if (of_basin) value = basin_snow(n);
        snow_of_basin[static_cast<std::size_t>(sub)][static_cast<std::size_t>(n)] = of_basin;
    }
    if (sub_timp(sub) < 0.000001f) sub_timp(sub) = timp;

    // Elevation bands: fractions that are given must cover the subbasin.
    float band_sum = 0.0f;
    for (int band = 1; band <= 10; ++band) band_sum = band_sum + elevb_fr(band, sub);
    if (band_sum > 0.00001f && band_sum < 0.99f)
        io::write_fmt(1, "('ERROR: Elevation Band Fractions in Subbasin ',i4,' do not add up to 100% of subbasin area!')",
                      sub);

    for (int hru_number = 1; hru_number <= hrutot(sub); ++hru_number) {
        const int hru = nhru + hru_number;
        hru_sub(hru) = sub;
        hrugis(hru) = subgis(sub);
        for (int band = 1; band <= 10; ++band) snoeb(band, hru) = band_snow0[band - 1];
        sno_hru(hru) = sub_snow0;
        ch_l1(hru) = tributary_length;
    }
    if (hrutot(sub) > 0) ihru = nhru + hrutot(sub);

    da_km = da_km + sub_km(sub);
    readwgn();
    // The precipitation lapse rate is given per year; the weather applies it
    // on wet days.
    plaps(sub) = plaps(sub) / pcpdays(sub);
    readpnd();
    readwus();
    io::close(sub_unit);
}

void follow_basin_snow() {
    for (std::int32_t sub = 1; sub <= subtot; ++sub) {
        const auto at = static_cast<std::size_t>(sub);
        if (at >= snow_of_basin.size()) continue;
        for (int n = 0; n < snow_values; ++n)
            if (snow_of_basin[at][static_cast<std::size_t>(n)]) subbasin_snow(n, sub) = basin_snow(n);
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readsub_() { tavisk::readsub(); }
