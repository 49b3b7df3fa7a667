// The master control file "file.cio": the simulation period, the weather,
// forecast, project and print options, the output selections and the names of
// the files that the later readers read. Opens those files and creates the
// output files with the headings written here.
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "input/record_layout.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;
using input_errors::stop_at_record;
using input_errors::warn_if_name_cut;

namespace {

constexpr int cio_unit = 101;
constexpr int fig_unit = 102;
constexpr int basin_unit = 103;
constexpr int crop_unit = 104;
constexpr int till_unit = 105;
constexpr int pest_unit = 106;
constexpr int fert_unit = 107;
constexpr int urban_unit = 108;
constexpr int forecast_unit = 109;

// Rooms of the gauge-file name tables.
constexpr int gauge_file_capacity = 18;
// Variables of the reach output table that a selection may name.
constexpr int reach_variables = 42;
// Largest random-number cycling code: up to 100 draws per unit of the code,
// a count that must stay within a 32-bit integer after rounding to a 32-bit
// real.
constexpr std::int32_t max_cycling_code = 20000000;

void skip_record() {
    Text<1> ignored;
    io::read_fmt(cio_unit, "(a1)", ignored);
}
void open_named(int unit, Text<13>& name) {
    caps(name);
    io::open_input(unit, name.trimmed());
}

// Numbers that index the store are checked where they are read.
void check_gauge_files(std::int32_t count, const char* name, const char* kind) {
    if (count > gauge_file_capacity)
        stop_at_record(cio_unit, std::string(name) + " is " + std::to_string(count) + ", but at most " +
                                     std::to_string(gauge_file_capacity) + " " + kind + " files can be named");
}

// Each weather element is read from its files (1) or generated (2); any
// other source fills nothing, and the run would go on with no rain, no
// temperature, no radiation, no humidity or no wind at all.
void check_source(std::int32_t source, const char* element) {
    if (source != 1 && source != 2)
        stop_at_record(cio_unit, std::string("the ") + element + " source is " + std::to_string(source) +
                                     ": it must be 1 (measured) or 2 (generated)");
}

// A list of `count` free-form integers that may run over several lines and
// end early at a slash (the rest keep their values). The output tables print
// the variables of the entries of 1 or more, in list order, wherever they
// stand (5, 0, 7 prints 5 and 7): each of those must name a variable of the
// table.
void read_selection(FArray<std::int32_t, 1>& list, int count, int largest, const char* what) {
    io::read_list(cio_unit, std::span<std::int32_t>(list.data(), static_cast<std::size_t>(count)));
    if (list(1) <= 0) return;
    for (int k = 1; k <= count; ++k) {
        if (list(k) > largest)
            stop_at_record(cio_unit, "entry " + std::to_string(k) + " of the " + what + " list is " +
                                         std::to_string(list(k)) + ": each variable selected must be a number from 1 to " +
                                         std::to_string(largest));
    }
}

// Selection count: every positive entry of the list read; a first entry of
// 0 or less selects everything.
void count_selection(FArray<std::int32_t, 1>& list, int read, int all, std::int32_t& total) {
    total = 0;
    for (int k = 1; k <= read; ++k)
        if (list(k) > 0) ++total;
    if (list(1) <= 0) {
        for (int k = 1; k <= all; ++k) list(k) = k;
        total = all;
    }
}

// The correction factor of the mixed exponential rainfall distribution, from
// 10,000 draws of a copy of HRU 1's rainfall-amount seed: the stored seed is
// not advanced, so the generator starts from the same seeds whatever the
// distribution.
void rainfall_correction() {
    if (rexp <= 0.0f) rexp = 1.3f;
    std::int32_t work_seed = rndseed(idg(3), 1);
    float sum = 0.0f;
    for (int k = 0; k < 10000; ++k) {
        const float u = aunif(work_seed);
        sum += std::pow(-std::log(u), rexp);
    }
    rcor = sum > 0.0f ? 10100.0f / sum : 1.0f;
}

void create_output_files() {
    io::open_output(1, "input.std");
    io::open_output(2, "output.std");
    io::open_output(3, "output.hru");
    io::open_output(4, "output.wtr");
    io::open_output(9995, "output.pst");
    io::open_output(9996, "output.sub");
    io::open_output(7, "output.rch");
    io::open_output(8, "output.rsv");
    io::open_output(84, "output.sed");
    io::write_fmt(84, "(t7,'RCH',t17,'GIS',t23,'MON',t31,'AREAkm2',               t40,'SED_INtons',t51,'SED_OUTtons',t63,'SAND_INtons',t74,         'SAND_OUTtons',t87,'SILT_INtons',t98,'SILT_OUTtons',t111,         'CLAY_INtons',t122,'CLAY_OUTtons',t135,'SMAG_INtons',t146,        'SMAG_OUTtons',t160,'LAG_INtons',t171,'LAG_OUTtons')");
    if (iphr > 0) {
        io::open_output(83, "hourq.out");
        io::write_fmt(83, "(t29,'TOTAL',t39,'SURFACE',/,t27,'WATER YLD',t39,'RUNOFF',/,t3,'YEAR',t10,'DAY',t15,'HOUR',t22,'SUB',t29,'(m**3)',t40,'(m**3)')");
    }
    io::open_output(11, "rch.dat");
    io::open_output(12, "hru.dat");
    io::open_output(13, "sub.dat");
    io::open_output(14, "rsv.dat");
    io::open_output(11123, "hyd.out");
    io::open_output(16, "chan.deg");
    io::open_output(17, "temp");
    io::open_output(18, "kolv.qst");
    if (isto > 0) {
        io::open_output(129, "soilst.out");
        io::write_fmt(129, "(t15,'Soil Storage (mm)',/,t15,'Layer #',/,t3,'Day',t8,    'HRU',t18,'1',t30,'2',t42,'3',t54,'4',t66,'5',t78,'6',t90,        '7',t102,'8',t114,'9',t125,'10')");
    }
    io::open_output(141, "tempvel.out");
    io::write_fmt(141, "(t17,'CH_VEL',t26,'AVE WATER',/,t3,'Day',t7,'Year',         t18,'(m/s)',t27,'DEPTH(m)')");
    if (isproj == 1) {
        io::open_output(19, "output2.std");
        io::open_output(20, "output2.rch");
        io::open_output(21, "output2.hru");
        io::open_output(22, "output2.rsv");
    }
}

}  // namespace

void readfile() {
    input_errors::forget_waiting_warnings();
    io::open_input(cio_unit, "file.cio");

    // Records 1 to 63, as the layout that the count walks too (to record 53).
    // Records 1 to 11: title, configuration file and simulation period.
    record_layout::Walker cio(cio_unit, record_layout::file_cio());
    cio.lines(3, 5, "(20a4)", title.entries());
    Text<13> fig_name;
    cio.line(7, "(a13)", fig_name);
    warn_if_name_cut(cio_unit, 1, fig_name);
    cio.integer(8, nbyr);
    // A run of no years simulates no day and would still end as completed;
    // fewer leave the year tables of the point sources and reservoirs
    // without a single year.
    if (nbyr < 1)
        stop_at_record(cio_unit, "the number of simulated years NBYR is " + std::to_string(nbyr) +
                                     ": it must be 1 or more");
    cio.integer(9, iyr);
    cio.integer(10, idaf);
    cio.integer(11, idal);
    // A first or last day past the end of its year would not start or end
    // the run inside that year: the weather records would be read for days
    // the calendar does not have and every later day would take the wrong one.
    const std::int32_t first_year_days = 366 - detail::leap_year_flag(iyr);
    if (idaf > first_year_days)
        stop_at_record(cio_unit, "the first simulated day IDAF is " + std::to_string(idaf) + ", but " + std::to_string(iyr) +
                                     " has " + std::to_string(first_year_days) + " days (0 starts the run on 1 January)",
                       10);
    const std::int32_t last_year = iyr + nbyr - 1;
    const std::int32_t last_year_days = 366 - detail::leap_year_flag(last_year);
    if (idal > last_year_days)
        stop_at_record(cio_unit, "the last simulated day IDAL is " + std::to_string(idal) + ", but " + std::to_string(last_year) +
                                     " has " + std::to_string(last_year_days) + " days (0 ends the run on 31 December)");
    // A one-year run that ends before it starts simulates no day and would
    // still report completion.
    if (nbyr == 1) {
        const std::int32_t first_day = idaf > 0 ? idaf : 1;
        const std::int32_t last_day = idal > 0 ? idal : last_year_days;
        if (first_day > last_day)
            stop_at_record(cio_unit, "the first simulated day IDAF (" + std::to_string(first_day) +
                                         ") comes after the last simulated day IDAL (" + std::to_string(last_day) +
                                         ") of the one simulated year: the run would simulate no day");
    }
    open_named(fig_unit, fig_name);

    // Records 12 to 45: weather options, gauges, forecast, weather file names.
    cio.integer(13, igen);
    // The cycling moves each seed row on by up to 100 x IGEN draws, a count
    // that must stay a 32-bit integer.
    if (igen > max_cycling_code || igen < -max_cycling_code)
        stop_at_record(cio_unit, "the random-number cycling code IGEN is " + std::to_string(igen) +
                                     ": it must lie within -" + std::to_string(max_cycling_code) + " to " +
                                     std::to_string(max_cycling_code));
    cio.integer(14, pcpsim);
    check_source(pcpsim, "precipitation");
    cio.integer(15, idt);
    cio.integer(16, idist);
    // Any other code would leave the mixed-exponential amounts without their
    // correction factor, and every wet day would get 0.1 mm.
    if (idist != 0 && idist != 1)
        stop_at_record(cio_unit, "the rainfall distribution code is " + std::to_string(idist) +
                                     ": it must be 0 (skewed normal) or 1 (mixed exponential)");
    cio.real(17, rexp);
    cio.integer(18, nrgage);
    check_gauge_files(nrgage, "the number of precipitation files", "precipitation");
    cio.integer(19, nrtot);
    cio.integer(20, nrgfil);
    cio.integer(21, tmpsim);
    check_source(tmpsim, "temperature");
    cio.integer(22, ntgage);
    check_gauge_files(ntgage, "the number of temperature files", "temperature");
    cio.integer(23, nttot);
    cio.integer(24, ntgfil);
    cio.integer(25, slrsim);
    check_source(slrsim, "solar radiation");
    cio.integer(26, nstot);
    cio.integer(27, rhsim);
    check_source(rhsim, "relative humidity");
    cio.integer(28, nhtot);
    cio.integer(29, wndsim);
    check_source(wndsim, "wind speed");
    cio.integer(30, nwtot);
    cio.integer(31, fcstyr);
    cio.integer(32, fcstday);
    cio.integer(33, fcstcycles);
    // A name that runs past the last of the six fields of its row is cut.
    for (int row = 0; row < 3; ++row) {
        cio.line(35 + row, "(6a13)", rfile.entries().subspan(6 * row, 6));
        warn_if_name_cut(cio_unit, 66, rfile(6 * row + 6));
    }
    for (int row = 0; row < 3; ++row) {
        cio.line(39 + row, "(6a13)", tfile.entries().subspan(6 * row, 6));
        warn_if_name_cut(cio_unit, 66, tfile(6 * row + 6));
    }
    cio.line(42, "(a13)", slrfile);
    warn_if_name_cut(cio_unit, 1, slrfile);
    cio.line(43, "(a13)", rhfile);
    warn_if_name_cut(cio_unit, 1, rhfile);
    cio.line(44, "(a13)", wndfile);
    warn_if_name_cut(cio_unit, 1, wndfile);
    Text<13> forecast_name;
    cio.line(45, "(a13)", forecast_name);
    warn_if_name_cut(cio_unit, 1, forecast_name);

    // Rainfall steps of a day; 0 means daily rainfall.
    if (idt > 0) nstep = 1440 / idt;
    gcycl();
    if (idist == 1) rainfall_correction();

    if (nrgfil < 1) nrgfil = 10;
    if (nrtot < 1) nrtot = nrgage * nrgfil;
    if (ntgfil < 1) ntgfil = 10;
    if (nttot < 1) nttot = ntgage * ntgfil;

    if (fcstyr < 1 || fcstday < 1 || fcstcycles < 1) fcstcycles = 1;

    for (int k = 1; k <= nrgage; ++k) caps(rfile(k));
    for (int k = 1; k <= ntgage; ++k) caps(tfile(k));
    caps(slrfile);
    caps(rhfile);
    caps(wndfile);
    caps(forecast_name);
    if (forecast_name.is_blank()) {
        fcstyr = 0;
        fcstday = 0;
    } else {
        io::open_input(forecast_unit, forecast_name.trimmed());
    }

    // Records 46 to 53: basin file and databases.
    Text<13> basin_name;
    cio.line(47, "(a13)", basin_name);
    warn_if_name_cut(cio_unit, 1, basin_name);
    open_named(basin_unit, basin_name);
    Text<13> database_names[5];
    for (int k = 0; k < 5; ++k) {
        cio.line(49 + k, "(a13)", database_names[k]);
        warn_if_name_cut(cio_unit, 1, database_names[k]);
    }
    open_named(crop_unit, database_names[0]);
    open_named(till_unit, database_names[1]);
    open_named(pest_unit, database_names[2]);
    open_named(fert_unit, database_names[3]);
    open_named(urban_unit, database_names[4]);

    // Records 54 to 71: project and analysis options, print options and the
    // output selections.
    cio.integer(55, isproj);
    cio.integer(56, iclb);
    cio.line(57, "(a13)", calfile);
    cio.integer(59, iprint);
    cio.integer(60, nyskip);
    // The average-annual values divide by the printed years, NBYR - NYSKIP:
    // a negative count would divide by more years than were run, and no
    // printed year leaves nothing to average.
    if (nyskip < 0 || nyskip >= nbyr)
        stop_at_record(cio_unit, "the number of warm-up years NYSKIP is " + std::to_string(nyskip) +
                                     ": it must lie within 0 and " + std::to_string(nbyr - 1) +
                                     ", below the number of simulated years NBYR (" + std::to_string(nbyr) + ")");
    cio.integer(61, ilog);
    cio.integer(62, iprp);
    cio.integer(63, iprs);
    skip_record();
    read_selection(ipdvar, 20, reach_variables, "reach output variable");
    skip_record();
    read_selection(ipdvab, 15, msubo, "subbasin output variable");
    skip_record();
    read_selection(ipdvas, 20, mhruo, "HRU output variable");
    skip_record();
    // HRU numbers only select which HRUs are printed: any number may stand.
    io::read_list(cio_unit, std::span<std::int32_t>(ipdhru.data(), 20));

    // Optional tail: the deposition file and three output switches. Nothing
    // here stops the run; what is missing or unreadable keeps its value.
    Text<1> ignored;
    if (io::read_fmt_status(cio_unit, "(a1)", ignored) != io::iostat_end) {
        Text<13> name = atmofile;
        if (io::read_fmt_status(cio_unit, "(a13)", name) == 0) {
            atmofile = name;
            warn_if_name_cut(cio_unit, 1, atmofile);
        }
    }
    for (std::int32_t* option : {&iphr, &isto, &isol}) {
        std::int32_t value = *option;
        const int status = io::read_list_status(cio_unit, value);
        if (status == 0) *option = value;
        if (status > 0) input_errors::note_passed_over(cio_unit);
    }

    if (isol == 1) {
        io::open_output(121, "output.sol");
        io::write_fmt(121, "(t19,'SURFACE',t34,'-------  SOIL PROFILE  -------',/,t8  'DAY',t12,'HRU',t19,'SOL_RSD',t31,'SOL_P',t42,                    'NO3',t51,'ORG_N',t61,'ORG_P',/,t20,'(t/ha)',t29,'(kg/ha)',t39,   '(kg/ha)',t49,'(kg/ha)',t59,'(kg/ha)')");
    }

    count_selection(ipdvar, 20, reach_variables, itotr);
    count_selection(ipdvab, 15, msubo, itotb);
    count_selection(ipdvas, 20, mhruo, itots);
    count_selection(ipdhru, 20, mhru, itoth);

    create_output_files();
    input_errors::write_waiting_warnings();
    io::close(cio_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readfile_() { tavisk::readfile(); }
