// The yearly point-source file of point source `i`: daily loads for each
// simulated year.
#include <algorithm>
#include <cstdint>

#include "input/checked_records.hpp"
#include "input/input.hpp"
#include "input/point_source_tables.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_records::skip_headings;

namespace {

constexpr int yearly_unit = 108;

// Reads one record (calendar year, 18 loads) into the loads of the given
// simulated year.
int read_year(int source, int year, std::int32_t& year_field) {
    const auto tables = point_source_tables::yearly();
    io::Item items[1 + point_source_tables::load_count] = {io::item(year_field)};
    for (int load = 0; load < point_source_tables::load_count; ++load)
        items[1 + load] = io::item((*tables[load])(source, year));
    return io::read_list_items(yearly_unit, items, true);
}

}  // namespace

void readyr() {
    const int source = i;
    std::int32_t year_field = 0;

    skip_headings(yearly_unit, 6);

    // The record of the first simulated year becomes year 1.
    point_source_tables::read_to_first_year(yearly_unit, "expected a year and 18 loads", year_field,
                                            [&] { return read_year(source, 1, year_field); });

    // The later records follow year by year; their years are not compared.
    const int years = std::min<int>(nbyr + 2, floyr.extent(2));
    for (int year = 2; year <= years; ++year)
        if (read_year(source, year, year_field) == io::iostat_end) break;

    io::close(yearly_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readyr_() { tavisk::readyr(); }
