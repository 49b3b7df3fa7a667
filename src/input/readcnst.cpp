// The constant point-source file of point source `i`: one set of daily loads
// for every day of the run.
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

constexpr int constant_unit = 109;

}  // namespace

void readcnst() {
    const int source = i;
    skip_headings(constant_unit, 6);
    const auto tables = point_source_tables::constant();
    io::Item items[point_source_tables::load_count];
    for (int load = 0; load < point_source_tables::load_count; ++load) items[load] = io::item((*tables[load])(source));
    io::read_list_items(constant_unit, items, false);
    io::close(constant_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readcnst_() { tavisk::readcnst(); }
