#pragma once
// Routines of the input and project set-up that other parts of the library
// call.
#include <cstdint>

#include "platform/farray.hpp"
#include "platform/text.hpp"

namespace tavisk {

// ---- File-name normalisation: caps ----

// Lower-cases the letters A to Z of a file name and left-justifies it.
void caps(Text<13>& file_name);

// ---- Counting pass, master control file and watershed configuration:
// getallo, getallo2, hruallo, readfile, readfig ----

// Counts the project (file.cio, the databases, the configuration with every
// subbasin and its HRUs' soil, management and chemical files, the forecast
// file), sets the dimension counts and creates the pesticide-use flags.
void getallo();
// The same count for an in-memory rerun: the store exists, the flags are
// cleared and set again, the forecast file is not counted.
void getallo2();
// The HRU lines of the subbasin file open on unit 2 (positioned after its
// HRU count) and each HRU's soil, management and chemical files.
void hruallo(int hru_count);
// Reads file.cio into the store, opens the files of the readers that follow
// and creates the output files with their headings.
void readfile();
// Reads the watershed configuration (unit 102) into the command list and
// reads the file of every command that names one.
void readfig();

// ---- Basin-wide files, databases and the per-command files of reaches,
// reservoirs and point sources: readbsn, readwwq, readplant, readtill,
// readpest, readfert, readurban, readfcst, readatmodep, readrte, readswq,
// readres, readlwq, lwqdef, readmon, readyr, readcnst ----

// Basin file (unit 103); opens the watershed water-quality file on unit 101.
void readbsn();
// Watershed water-quality file (unit 101), when the basin file named one.
void readwwq();
// True when the last readbsn opened a watershed water-quality file.
bool watershed_quality_file_opened();
// Crop, tillage, pesticide, fertiliser and urban databases (units 104 to 108).
void readplant();
void readtill();
void readpest();
void readfert();
void readurban();
// Forecast file (unit 109): the weather statistics of the forecast regions.
void readfcst();
// Atmospheric deposition file `atmofile` (opened here, on unit 127).
void readatmodep();
// Reach file (unit 103) and stream water-quality file (unit 104) of reach `i`.
void readrte();
void readswq();
namespace detail {
// Stops the run, on the record last read from `unit`, when the organic N or
// P content `value` of eroded channel material (`field`) is above 1: it is a
// mass fraction, and the channel erosion releases that fraction of the
// degraded tonnes.
void require_channel_material_fraction(int unit, float value, std::string_view field, std::string_view nutrient);
}  // namespace detail
// Reservoir file (unit 105) of reservoir `i` with its measured-outflow files,
// lake water-quality file (unit 106), and the lake water-quality defaults.
void readres();
void readlwq();
void lwqdef();
// Monthly (unit 107), yearly (unit 108) and constant (unit 109) point-source
// files of point source `i`.
void readmon();
void readyr();
void readcnst();

// ---- The subbasin file and the files of its HRUs: readsub, readhru, readgw,
// readmgt with jdt, readops, readchm, readsol with estimate_ksat, soil_chem,
// soil_phys and soil_par, readpnd, readwus ----

// Reads the subbasin file of subbasin `i` (open on unit 101) with its HRU list
// and, for each HRU, the HRU's own files; then the subbasin's weather
// statistics, pond and water-use files.
void readsub();
// Gives the basin snow parameters smfmx, smfmn, sftmp and smtmp again to
// every subbasin that took them when its file was read (one that gave its own
// value keeps that), after a basin value has changed.
void follow_basin_snow();
// HRU file (unit 108) and groundwater file (unit 110) of HRU `ihru`.
void readhru();
void readgw();
// Management file (unit 109) of HRU `ihru`: header and operation schedule.
void readmgt();
// Once the configuration is read: a warning in "input.std" for each HRU that
// irrigates from a reach or reservoir that no command of the configuration
// holds, since such an HRU gets no water.
void warn_of_missing_irrigation_sources();
// Day of the year of day `day` of month `month` (0 for month 0), from the
// cumulative month table.
std::int32_t jdt(const FArray<std::int32_t, 1>& numdays, std::int32_t day, std::int32_t month);
// Scheduled-practice file (unit 111) of HRU `ihru`.
void readops();
// Chemical file (unit 106) of HRU `ihru`.
void readchm();
// Soil file (unit 107) of HRU `ihru`, with its surface and rooting-depth
// layer boundaries and defaults.
void readsol();
// Saturated conductivity (mm/h) estimated from the clay content (%).
void estimate_ksat(float clay, float& ksat);
// Initial soil chemistry and soil physics of HRU `i`.
void soil_chem();
void soil_phys();
// The layering and defaults of the soil reader again, for HRU `i`.
void soil_par();
// Pond file (unit 104) and water-use file (unit 105) of subbasin `i`.
void readpnd();
void readwus();

// The slot of database pesticide `number` in the list of pesticides in use; a
// number named for the first time takes the next free slot. A number outside
// the pesticide database stops the run with a message naming the record and
// `field`.
std::int32_t register_pesticide(int unit, std::int32_t number, std::string_view field);

// ---- Weather statistics, measured-weather files and the derived
// initialisation: readwgn, openwth, readinpt, rteinit, h2omgt_init,
// hydroinit, impnd_init ----

// Weather statistics of subbasin `i` (unit 103) and what follows from them for
// the subbasin and its HRUs.
void readwgn();
// Opens the measured-weather files named in the master control and basin
// files, reads their heading lines and gauge elevations and leaves each at its
// first data record.
void openwth();
namespace detail {
// True when the day-by-day weather readers will read the measured-weather
// file on `unit` (101..118 precipitation, 119..136 temperature, 137 solar
// radiation, 138 humidity, 139 wind, 140 potential evapotranspiration) with
// the source options as they stand.
bool weather_file_used(int unit);
}  // namespace detail
// The initialisation derived from all input files: soil chemistry and physics
// of every HRU, then rteinit, h2omgt_init, hydroinit and impnd_init.
void readinpt();
// Area fractions of subbasins and HRUs and the drainage area behind every
// hydrograph storage location.
void rteinit();
// Water-use withdrawals shared out by HRU area; default irrigation diversion.
void h2omgt_init();
// Times of concentration, lag factors, reach travel-time tables and the unit
// hydrographs of sub-daily runs.
void hydroinit();
// Settling factors and the pond and wetland geometry of every HRU.
void impnd_init();

// ---- Units of the inlet files that stay open for the run ----
namespace detail {
// Stops the run when `unit`, on which `what` `name` is about to be opened,
// holds a daily, hourly or ORVE inlet file that the routing reads day by day.
void require_unit_without_inlet(int unit, std::string_view name, std::string_view what);
}  // namespace detail

// ---- Subbasins of the reservoirs ----
namespace detail {
// Stops the run, at the record of its reservoir file, when a reservoir read
// since the last configuration started names a subbasin outside 1 to
// `subbasins`. Run once the whole configuration is read.
void require_reservoir_subbasins(int subbasins);
// Forgets the reservoirs read so far (a new reading of the configuration).
void forget_reservoir_subbasins();
}  // namespace detail

}  // namespace tavisk
