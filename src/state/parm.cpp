#include "state/parm.hpp"

#include <string>

#include "platform/stop.hpp"

// The definitions of the store. Numeric scalars start at 0 and texts blank
// when the library is loaded; arrays are not created until allocate_parms.
namespace tavisk {

CountedExtent hru_extent{"mhru", "HRU"};
CountedExtent reach_extent{"mch", "reach"};

}  // namespace tavisk

namespace tavisk::parm {

#define PARM_SCALAR(type, name, start_routine, start_value) \
    TAVISK_EXPORT PARM_CTYPE(type) name PARM_SYMBOL(name) = 0;
#define PARM_TEXT(length, name, start_routine, start_value) \
    TAVISK_EXPORT ::tavisk::Text<length> name PARM_SYMBOL(name);
#define PARM_TABLE(length, name, capacity, start_routine, start_value) \
    TAVISK_EXPORT ::tavisk::TextTable<length, capacity> name PARM_SYMBOL(name){#name};
#define PARM_ARRAY(type, rank, name, group, extents, start_routine, start_value) \
    TAVISK_EXPORT PARM_ARRAY_TYPE(type, rank, extents) name PARM_SYMBOL(name){#name};
#include "state/tables/store.def"

}  // namespace tavisk::parm

namespace tavisk::text_table_detail {

void index_error(const char* name, std::int64_t index, int capacity) {
    stop_run("entry " + std::to_string(index) + " of table '" + name + "' is outside its capacity 1 to " +
                 std::to_string(capacity),
             2);
}

}  // namespace tavisk::text_table_detail
