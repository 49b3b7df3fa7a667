#pragma once
// Routines of the simulation driver that other parts of the library call: the
// entry routine, the time loops, the command interpreter and the reading of
// the project.
#include <cstdint>
#include <functional>

namespace tavisk {

// ---- Entry routine, time loops and command interpreter: kolv2005, simulate,
// sim_inityr, sim_initday, xmon, command ----

// The whole call of the library: count, create, read, run the scenarios,
// the analysis driver, close and release.
void kolv2005();
// One scenario: the year and day loops from curyr 1 to nbyr.
void simulate();
// Resets at the start of each simulated year and of each simulated day.
void sim_inityr();
void sim_initday();
// Month i_mo of day of year iida (leapyr: 0 in a leap year).
void xmon();
// Runs the configuration commands once, in stored order.
void command();

// ---- Reading of the project: read_project, read_project_databases ----

// The master control, basin and watershed water-quality files, the forecast
// statistics when the run has a forecast day, and the crop, tillage,
// pesticide, fertiliser and urban databases: all that the subbasin readers
// rely on.
void read_project_databases();
// The whole project, as every run reads it: read_project_databases, the
// watershed configuration with every subbasin's files, the rain deposition
// and the derived initialisation. before_derived, when given, runs after the
// last file is read and before the derived initialisation (the parameter
// change of an analysis rerun).
void read_project(const std::function<void()>& before_derived = nullptr);

namespace detail {
// First and last day of year simulated in year curyr of a run of nbyr years.
void simulated_days(std::int32_t year_of_run, std::int32_t& first_day, std::int32_t& last_day);
// The forecast day: generated weather with fresh seeds and every subbasin on
// the statistics of its forecast region.
void forecast_switch();
// Year-end processing of every HRU: biological mixing, tree age, next
// rotation year with a growing crop carried into it, expected yield N.
void year_end_of_hrus();
}  // namespace detail

}  // namespace tavisk
