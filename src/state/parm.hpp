#pragma once
// The global store `parm`: every parameter, state variable, accumulator,
// current index, file name and name table that the routines share, each under
// its own name in namespace tavisk::parm. Routines say
// `using namespace tavisk::parm;` and use the names bare.
//
// Scalars, texts and tables have static storage: zero (texts blank) when the
// library is loaded, and they keep their values from one call of the entry
// routine to the next. Arrays exist from allocate_parms to deallocate_parms
// (the pesticide-use flags `pstflg` from the counting pass on).
//
// Each variable is exported under `__parm_MOD_<name>`; the declarations here
// carry the same symbol as the definitions.
#include <cstddef>
#include <cstdint>

#include "platform/export.hpp"
#include "platform/farray.hpp"
#include "platform/text.hpp"
#include "state/text_table.hpp"

// Element types of the table rows.
#define PARM_CTYPE_real float
#define PARM_CTYPE_integer std::int32_t
#define PARM_CTYPE_text10 ::tavisk::Text<10>
#define PARM_CTYPE(type) PARM_CTYPE_##type
// The type of a store array: an array of a count (the HRUs, the reaches) when
// one of its extents is that count alone.
#define PARM_ARRAY_TYPE(type, rank, extents) \
    ::tavisk::parm_detail::StoreArray<PARM_CTYPE(type), rank, ::tavisk::parm_detail::counted_dimension(#extents)>
// The exported symbol of a store variable.
#define PARM_SYMBOL(name) __asm__("__parm_MOD_" #name)

namespace tavisk {

// The common extents of the arrays of one value (or one column) per HRU, of
// extent mhru, and per reach, of extent mch.
extern CountedExtent hru_extent;
extern CountedExtent reach_extent;
// An HRU or reach number checked once against its arrays: a routine of the
// HRU day makes one of the current HRU and reads the HRU's values, layers
// and plant slots through it.
using HruIndex = CountedIndex<hru_extent>;
using ReachIndex = CountedIndex<reach_extent>;
// The store arrays whose last extent is mhru or mch.
template <class T, int Rank>
using HruArray = CountedArray<T, Rank, hru_extent, Rank>;
template <class T, int Rank>
using ReachArray = CountedArray<T, Rank, reach_extent, Rank>;

namespace parm_detail {

constexpr bool same_text(const char* a, std::size_t length, const char* b) {
    std::size_t k = 0;
    for (; k < length; ++k)
        if (b[k] != a[k]) return false;
    return b[k] == '\0';
}

// Which extent of a table row's list "(e1, e2, ...)" is `count` alone, or 0:
// 10 + the dimension for mhru, 20 + the dimension for mch; 0 too for a list
// with both (an extent worked out from counts is never the count itself).
constexpr int counted_dimension(const char* extents) {
    int code = 0;
    int dimension = 1;
    int depth = 0;
    std::size_t start = 1;
    for (std::size_t k = 1; extents[k] != '\0'; ++k) {
        const char c = extents[k];
        if (c == '(') ++depth;
        if (c == ')' && depth > 0) {
            --depth;
            continue;
        }
        if ((c == ',' || c == ')') && depth == 0) {
            std::size_t first = start;
            std::size_t last = k;
            while (first < last && extents[first] == ' ') ++first;
            while (last > first && extents[last - 1] == ' ') --last;
            const int found = same_text(extents + first, last - first, "mhru") ? 10 + dimension
                              : same_text(extents + first, last - first, "mch") ? 20 + dimension
                                                                                : 0;
            if (found != 0) code = code == 0 ? found : -1;
            ++dimension;
            start = k + 1;
        }
    }
    return code < 0 ? 0 : code;
}

template <class T, int Rank, int Code>
struct StoreArrayType {
    using type = FArray<T, Rank>;
};
template <class T, int Rank, int Code>
    requires(Code > 10 && Code < 20)
struct StoreArrayType<T, Rank, Code> {
    using type = CountedArray<T, Rank, hru_extent, Code - 10>;
};
template <class T, int Rank, int Code>
    requires(Code > 20)
struct StoreArrayType<T, Rank, Code> {
    using type = CountedArray<T, Rank, reach_extent, Code - 20>;
};
template <class T, int Rank, int Code>
using StoreArray = typename StoreArrayType<T, Rank, Code>::type;

static_assert(counted_dimension("(mhru)") == 11);
static_assert(counted_dimension("(mnr, mapp, mhru)") == 13);
static_assert(counted_dimension("(mpst, mhru, mlyr)") == 12);
static_assert(counted_dimension("(mhru, 24)") == 11);
static_assert(counted_dimension("(2, mch)") == 22);
static_assert(counted_dimension("(at_least(mhru, 20))") == 0);
static_assert(counted_dimension("(13, channel_columns(mhru, mch))") == 0);
static_assert(counted_dimension("(mhrux)") == 0);

}  // namespace parm_detail

}  // namespace tavisk

namespace tavisk::parm {

#define PARM_SCALAR(type, name, start_routine, start_value) \
    extern TAVISK_EXPORT PARM_CTYPE(type) name PARM_SYMBOL(name);
#define PARM_TEXT(length, name, start_routine, start_value) \
    extern TAVISK_EXPORT ::tavisk::Text<length> name PARM_SYMBOL(name);
#define PARM_TABLE(length, name, capacity, start_routine, start_value) \
    extern TAVISK_EXPORT ::tavisk::TextTable<length, capacity> name PARM_SYMBOL(name);
#define PARM_ARRAY(type, rank, name, group, extents, start_routine, start_value) \
    extern TAVISK_EXPORT PARM_ARRAY_TYPE(type, rank, extents) name PARM_SYMBOL(name);
#include "state/tables/store.def"

// The column of the channel tables `phi` that holds HRU j's grassed
// waterway: the last `mhru` columns, after every reach's column.
inline std::int32_t waterway_column(std::int32_t j) { return phi.extent(2) - mhru + j; }

}  // namespace tavisk::parm

namespace tavisk {

// Sets the five fixed widths and creates every array of the store but the
// pesticide-use flags, which the counting pass has created; records the date
// and time of the call in `values`. Requires the dimension counts set.
void allocate_parms();
// Releases every array of the store, `pstflg` last.
void deallocate_parms();

}  // namespace tavisk
