// The chemical file of an HRU: the initial nutrient contents of its soil
// layers and the pesticides on the foliage and in the soil at the start; and
// the list of pesticides in use that it shares with the management files.
#include <algorithm>
#include <cstdint>
#include <string>

#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/text.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_errors::stop_at_record;

std::int32_t register_pesticide(int unit, std::int32_t number, std::string_view field) {
    // The pesticide arrays of HRUs, reaches and the basin are indexed by the
    // slot; the counting pass sized them from the pesticide database.
    if (number < 1 || number > mpdb)
        stop_at_record(unit, "pesticide number " + std::to_string(number) + " (" + std::string(field) +
                                 ") is not in the pesticide database (1-" + std::to_string(mpdb) + ")");
    for (int slot = 1; slot < npmx; ++slot)
        if (npno(slot) == number) return slot;
    if (npmx > mpst)
        stop_at_record(unit, "pesticide " + std::to_string(number) + " is one more pesticide in use than the " +
                                 std::to_string(mpst) + " the store was sized for");
    const std::int32_t slot = npmx;
    npno(slot) = number;
    nope(number) = slot;
    npmx = npmx + 1;
    return slot;
}

void readchm() {
    constexpr int chm_unit = 106;
    const int hru = ihru;
    Text<1> ignored;

    // Records 1 to 3: title and headings.
    for (int record = 1; record <= 3; ++record) {
        if (io::read_fmt_status(chm_unit, "(a)", ignored) < 0) {
            io::close(chm_unit);
            return;
        }
    }
    // Records 4 to 7: one value per layer, at most ten layers, as mg/kg.
    const std::size_t layers = static_cast<std::size_t>(std::min(10, mlyr));
    FArray<float, 2>* properties[] = {&sol_no3, &sol_orgn, &sol_solp, &sol_orgp};
    for (FArray<float, 2>* property : properties) {
        const int status = io::read_fmt_status(chm_unit, "(27x,10f12.2)", property->column(hru).first(layers));
        if (status < 0) {
            io::close(chm_unit);
            return;
        }
        if (status > 0) input_errors::note_passed_over(chm_unit);
    }
    for (int record = 8; record <= 11; ++record) {
        if (io::read_fmt_status(chm_unit, "(a)", ignored) < 0) {
            io::close(chm_unit);
            return;
        }
    }

    // From record 12 to the end: one pesticide a record. Every record is read
    // (not only as many as there are pesticides in use), so that the file names
    // the same pesticides to this reader as to the counting pass.
    for (;;) {
        std::int32_t number = 0;
        float on_foliage = 0.0f;
        float in_soil = 0.0f;
        float enrichment = 0.0f;
        const int status = io::read_list_status(chm_unit, number, on_foliage, in_soil, enrichment);
        if (status > 0) input_errors::note_passed_over(chm_unit);
        // A value that cannot be read ends its record, and the end of the file
        // ends the reading; the values read before either count, so that a
        // pesticide whose number was read is in use as the counting pass found.
        if (number >= 1) {
            hrupest(hru) = 1;
            const std::int32_t slot = register_pesticide(chm_unit, number, "the first value of the record");
            plt_pst(slot, hru) = on_foliage;
            sol_pst(slot, hru, 1) = in_soil;
            pst_enr(slot, hru) = enrichment;
        }
        if (status < 0) break;
    }
    io::close(chm_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readchm_() { tavisk::readchm(); }
