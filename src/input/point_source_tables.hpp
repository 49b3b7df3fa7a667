#pragma once
// The 18 daily loads of a point source, in the order the point-source files
// give them: water, sediment, organic N, organic P, nitrate, ammonium,
// nitrite, mineral P, CBOD, dissolved oxygen, chlorophyll a, soluble and
// sorbed pesticide, persistent and less persistent bacteria, three metals.
#include <array>

#include "platform/farray.hpp"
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

}  // namespace tavisk::point_source_tables
