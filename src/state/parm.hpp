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
// The exported symbol of a store variable.
#define PARM_SYMBOL(name) __asm__("__parm_MOD_" #name)

namespace tavisk::parm {

#define PARM_SCALAR(type, name, start_routine, start_value) \
    extern TAVISK_EXPORT PARM_CTYPE(type) name PARM_SYMBOL(name);
#define PARM_TEXT(length, name, start_routine, start_value) \
    extern TAVISK_EXPORT ::tavisk::Text<length> name PARM_SYMBOL(name);
#define PARM_TABLE(length, name, capacity, start_routine, start_value) \
    extern TAVISK_EXPORT ::tavisk::TextTable<length, capacity> name PARM_SYMBOL(name);
#define PARM_ARRAY(type, rank, name, group, extents, start_routine, start_value) \
    extern TAVISK_EXPORT ::tavisk::FArray<PARM_CTYPE(type), rank> name PARM_SYMBOL(name);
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
