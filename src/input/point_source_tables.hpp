#pragma once
// The 18 daily loads of a point source, in the order the point-source files
// give them: water, sediment, organic N, organic P, nitrate, ammonium,
// nitrite, mineral P, CBOD, dissolved oxygen, chlorophyll a, soluble and
// sorbed pesticide, persistent and less persistent bacteria, three metals.
// And the start of the monthly and yearly files, which may begin before the
// run.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "input/input_errors.hpp"
#include "platform/farray.hpp"
#include "platform/io.hpp"
#include "state/parm.hpp"

namespace tavisk::point_source_tables {

inline constexpr int load_count = 18;

inline std::array<FArray<float, 3>*, load_count> monthly() {
    using namespace tavisk::parm;
    return {&flomon,   &sedmon,  &orgnmon,   &orgpmon,   &no3mon,   &nh3mon,    &no2mon,   &minpmon,  &cbodmon,
            &disoxmon, &chlamon, &solpstmon, &srbpstmon, &bactpmon, &bactlpmon, &cmtl1mon, &cmtl2mon, &cmtl3mon};
}

inline std::array<FArray<float, 2>*, load_count> yearly() {
    using namespace tavisk::parm;
    return {&floyr,   &sedyr,  &orgnyr,   &orgpyr,   &no3yr,   &nh3yr,    &no2yr,   &minpyr,  &cbodyr,
            &disoxyr, &chlayr, &solpstyr, &srbpstyr, &bactpyr, &bactlpyr, &cmtl1yr, &cmtl2yr, &cmtl3yr};
}

inline std::array<FArray<float, 1>*, load_count> constant() {
    using namespace tavisk::parm;
    return {&flocnst,    &sedcnst,   &orgncnst,   &orgpcnst,  &no3cnst,   &nh3cnst,
            &no2cnst,    &minpcnst,  &cbodcnst,   &disoxcnst, &chlacnst,  &solpstcnst,
            &srbpstcnst, &bactpcnst, &bactlpcnst, &cmtl1cnst, &cmtl2cnst, &cmtl3cnst};
}

// Reads the records of a dated point-source file up to the first one of the
// first simulated year. `read_record` reads one record into the loads of the
// first period and returns the status of the read; `year_field` is where it
// puts the record's calendar year. The records before that year are read and
// overwritten; a file without such a record, or a record that cannot be read
// (`layout` says what it must hold), stops the run.
template <class Read>
void read_to_first_year(int unit, std::string_view layout, const std::int32_t& year_field, Read&& read_record) {
    for (;;) {
        const int status = read_record();
        if (status == io::iostat_end)
            input_errors::stop_at_end(unit, "a record of the first simulated year " + std::to_string(parm::iyr));
        if (status > 0) input_errors::refuse_record(unit, layout);
        if (year_field == parm::iyr) return;
    }
}

}  // namespace tavisk::point_source_tables
