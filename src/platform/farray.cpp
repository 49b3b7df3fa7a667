/*
 * Reports array faults through stop_run and keeps the bookkeeping behind the index checks. Arrays
 * dimensioned by the same count share one CountedExtent: counted_check compares a new array's
 * extent with those already created, then counted_created and counted_released move the number of
 * live arrays and the common bound. element_count turns extents into a total and stops on sizes
 * that cannot be represented.
 */
#include "platform/farray.hpp"

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "platform/stop.hpp"

namespace tavisk {

namespace {
// While this is null, fault messages carry no place.
FaultPlace fault_place = nullptr;
}  // namespace

void set_fault_place(FaultPlace describe) noexcept { fault_place = describe; }

}  // namespace tavisk

namespace tavisk::farray_detail {

// An index outside its array is a fault of the program, not of the input
// (every index that comes from input is checked where it is read): the
// message says so, and where the run was.
void index_error(const char* name, int rank, int dimension, std::int64_t index, std::int64_t extent, bool created) {
    std::string message = "tavisk: internal fault: ";
    // Tested first, because an array not yet created has no range to compare the index with.
    if (!created) {
        message += std::string("array '") + name + "' is used before it is created";
    } else {
        message += std::string("index ") + std::to_string(index) + " of array '" + name + "'";
        if (rank > 1) message += " (dimension " + std::to_string(dimension) + ")";
        if (extent < 1)
            message += " is out of range: the array has no elements";
        else
            message += " is outside its range 1 to " + std::to_string(extent);
    }
    if (fault_place != nullptr) {
        const std::string place = fault_place();
        // An empty description adds nothing, so no bare parentheses appear.
        if (!place.empty()) message += " (" + place + ")";
    }
    stop_run(message, 2);
}

void already_created(const char* where, const char* name) {
    stop_run(std::string(where) + ": creating array '" + name + "'\nAttempting to allocate already allocated array '" +
                 name + "'",
             2);
}

void counted_check(const CountedExtent& counted, const char* name, std::int64_t extent) {
    // The first array created sets the extent and has nothing to match; each later one must have
    // the same.
    if (counted.created > 0 && extent != counted.extent)
        stop_run(std::string("tavisk: internal fault: array '") + name + "' is created with " + std::to_string(extent) +
                     " elements for " + counted.count + ", the other arrays of " + counted.count + " with " +
                     std::to_string(counted.extent),
                 2);
}

void counted_created(CountedExtent& counted, std::int32_t extent) noexcept {
    counted.extent = extent;
    ++counted.created;
    // The bound stays 0 until the last array exists: with three arrays of 50 it is 0 after the
    // first two and 50 after the third.
    counted.bound = counted.created == counted.arrays ? counted.extent : 0;
}

void counted_released(CountedExtent& counted) noexcept {
    --counted.created;
    // One missing array is enough to close the bound for the whole group; the extent itself is
    // kept for the messages and for counted_check.
    counted.bound = 0;
}

void counted_index_error(const CountedExtent& counted, std::int64_t index) {
    std::string message = std::string("tavisk: internal fault: ") + counted.what + " " + std::to_string(index);
    // A bound of 0 can mean a missing array or an empty group, so the two cases are told apart
    // here, the missing array first.
    if (counted.created < counted.arrays)
        message += std::string(" is used before every array of ") + counted.count + " is created";
    else if (counted.extent < 1)
        message += std::string(" is out of range: the arrays of ") + counted.count + " have no elements";
    else
        message += std::string(" is outside the range 1 to ") + std::to_string(counted.extent) + " of the arrays of " +
                   counted.count;
    if (fault_place != nullptr) {
        const std::string place = fault_place();
        if (!place.empty()) message += " (" + place + ")";
    }
    stop_run(message, 2);
}

void not_created(const char* where, const char* name) {
    stop_run(std::string(where) + ": releasing array '" + name + "'\nAttempt to DEALLOCATE unallocated '" + name + "'",
             2);
}

// Passes 1 to stop_run, where the other reports here pass 2.
void out_of_memory() { stop_run(std::string(std::strerror(ENOMEM)) + "\nOut of memory", 1); }

void size_overflow(const char*) { stop_run("Attempt to allocate negative amount of memory. Possible integer overflow", 2); }

void shape_mismatch(const char* name, const char* other) {
    stop_run(std::string("array '") + name + "' cannot take the values of '" + other + "': their extents differ", 2);
}

std::size_t element_count(const char* name, const std::int64_t* extents, int rank, std::size_t element_size) {
    // Extents are worked out from 32-bit counts; one that left the 32-bit range
    // (twice a count, or a count plus 1) would have wrapped to a negative size.
    constexpr std::int64_t int_max = std::numeric_limits<std::int32_t>::max();
    std::int64_t count = 1;
    bool empty = false;
    for (int d = 0; d < rank; ++d) {
        // Every dimension is checked before an empty array is accepted, so a zero in one cannot
        // hide an extent out of range in another.
        if (extents[d] > int_max || extents[d] < std::numeric_limits<std::int32_t>::min()) size_overflow(name);
        if (extents[d] < 1) empty = true;
    }
    // Returning here also leaves only extents of at least 1 for the divisions below.
    if (empty) return 0;
    // The largest count whose size in bytes still fits in 64 bits.
    const std::int64_t limit = std::numeric_limits<std::int64_t>::max() / static_cast<std::int64_t>(element_size);
    for (int d = 0; d < rank; ++d) {
        // Dividing the limit first keeps the product itself from overflowing. With 8-byte elements
        // the limit is 2^60 - 1, so three extents of 2^20 are refused at the third.
        if (count > limit / extents[d]) size_overflow(name);
        count *= extents[d];
    }
    return static_cast<std::size_t>(count);
}

}  // namespace tavisk::farray_detail
