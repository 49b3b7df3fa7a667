#pragma once
// Routines of the output subsystem that other parts of the library call.
#include <array>
#include <cstdint>

#include "platform/farray.hpp"

namespace tavisk {

// ---- Writers that the entry routine and the time loops call and later work
// builds: std1, std2, std3, headout, writed, soil_write, writem, finalbal,
// writeaa, pestw, closefiles ----
void std1();
void std2();
void std3();
void headout();
void writed();
void soil_write();
void writem();
void finalbal();
void writeaa();
void pestw();
void closefiles();

// ---- Daily rows that the subbasin hand-over writes: hruday, impndday, subday ----
// The HRU row and the pond and wetland row of HRU ihru.
void hruday();
void impndday();
// The row of subbasin inum1.
void subday();

// ---- Headings, the input summary and the standard report ----
// Fills the heading tables heds, hedb, hedr, hedrsv, hedwtr and the column
// tables icols, icolb, icolr, icolrsv.
void header();
// The final summary of the standard report, after the average-annual close.
void stdaa();

// ---- The period tables of the next output work: hrumon, hruyr, hruaa,
// impndmon, impndyr, impndaa, submon, subyr, subaa, rchday, rchmon, rchyr,
// rchaa, rseday, rsedmon, rsedyr, rsedaa ----
// The month routines of the reach and sediment tables take the month's day
// count; the average-annual ones the number of simulated years.
void hrumon();
void hruyr();
void hruaa(float& years);
void impndmon();
void impndyr();
void impndaa(float& years);
void submon();
void subyr();
void subaa(float& years);
void rchday();
void rchmon(std::int32_t& days);
void rchyr();
void rchaa(float& years);
void rseday();
void rsedmon(std::int32_t& days);
void rsedyr();
void rsedaa(float& years);

// ---- Period closes and closing balances ----
// The closing balances of one family of water bodies and of the soil water.
void swbl(float& final_snow, float& irrigation);
void vbl(float& evaporation, float& seepage, float& rainfall, float& inflow, float& outflow, float& volume_residual,
         float& sediment_residual, float& sediment_in, float& sediment_out, float& sediment_lost, float& final_volume,
         float& final_sediment, float& area);
// The yearly close, called by writem after each month close.
void writea();
// The water and sediment stores that the closing balances start from, taken
// once per scenario at the start of the first year after the warm-up years.
void balance_start();
// The number of simulated years after the warm-up years, partial first and
// last years counted as fractions of their own calendar year.
float simulated_years();
// The number of days simulated after the warm-up years.
std::int32_t simulated_days();

namespace output {

// The dated title block that heads the input summary, the report's title page
// and every table file: "1", the version line with the date and time of the
// call, then the project title.
void write_title_block(int unit);
// The plain title line (the version line without a date) and the project
// title, as the report's yearly sections and final summary start.
void write_plain_title(int unit);
// The unit of the standard report for the running scenario: 2 in the first,
// 19 in the second run of project option 1, 0 (nowhere) otherwise.
int report_unit();

// The codes of an output selection list that print, in list order: the
// entries of 1 or more, `total` of them (itotr, itotb, itots). A list such as
// 5, 0, 7 keeps its zero in place; its printed codes are 5 and 7.
struct SelectedCodes {
    std::array<std::int32_t, 70> code{};
    int count = 0;
};
inline SelectedCodes selected_codes(const FArray<std::int32_t, 1>& list, std::int32_t total) {
    SelectedCodes selected;
    const int room = static_cast<int>(selected.code.size());
    const int entries = list.allocated() ? list.extent(1) : 0;
    for (int k = 1; k <= entries && selected.count < total && selected.count < room; ++k)
        if (list(k) >= 1) selected.code[static_cast<std::size_t>(selected.count++)] = list(k);
    return selected;
}

}  // namespace output

}  // namespace tavisk
