// The monthly point-source file of point source `i`: daily loads for each
// month of the simulated years.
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

constexpr int monthly_unit = 107;

// Reads one record (month, calendar year, 18 loads) into the loads of the
// given simulated year and month.
int read_month(int source, int year, int month, std::int32_t& month_field, std::int32_t& year_field) {
    const auto tables = point_source_tables::monthly();
    io::Item items[2 + point_source_tables::load_count] = {io::item(month_field), io::item(year_field)};
    for (int load = 0; load < point_source_tables::load_count; ++load)
        items[2 + load] = io::item((*tables[load])(source, year, month));
    return io::read_list_items(monthly_unit, items, true);
}

}  // namespace

void readmon() {
    const int source = i;
    std::int32_t month_field = 0;
    std::int32_t year_field = 0;

    skip_headings(monthly_unit, 6);

    // The first record of the first simulated year becomes month 1 of year 1,
    // whatever its month.
    point_source_tables::read_to_first_year(monthly_unit, "expected a month, a year and 18 loads", year_field,
                                            [&] { return read_month(source, 1, 1, month_field, year_field); });

    // The later records follow month by month; their dates are not compared.
    // The end of the file leaves the months not read without loads.
    const int years = std::min<int>(nbyr + 2, flomon.extent(2));
    for (int year = 1; year <= years; ++year) {
        bool ended = false;
        for (int month = year == 1 ? 2 : 1; month <= 12; ++month) {
            if (read_month(source, year, month, month_field, year_field) == io::iostat_end) {
                ended = true;
                break;
            }
        }
        if (ended) break;
    }

    io::close(monthly_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readmon_() { tavisk::readmon(); }
