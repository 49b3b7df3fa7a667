#pragma once
// Start values of the store, and the saving and restoring of the state reached
// after the inputs are read, so that several scenarios run from one reading.
#include <cstddef>
#include <span>

namespace tavisk {

// The five start-value routines, always called together and in this order by
// the creation of the store and before every analysis rerun. Each sets its own
// list of variables (the rows of the store tables that name it), every array
// over the extents it was created with.
void zero0();
void zero1();
void zero2a();
void zero2b();
void zeroini();
// Sets to 0, once at creation, the arrays that are read before anything writes
// them (the rows whose start routine is `creation`).
void zero_creation_arrays();

// Saves the state after input reading, before the first of two or more
// scenarios.
void storeinitial();
// Puts the saved state back and rewinds the day-by-day input files before each
// further scenario.
void rewind_init();

namespace scenario {

// One value that the save keeps: an array with its saved copy, or a scalar
// with its slot in ivar_orig, rvar_orig or ogen. The save and the restore both
// walk this one list, so that whatever is saved is put back.
struct SavedValue {
    const char* variable;
    const char* copy;
    int restore_step;  // the step of the restore that puts it back
    void (*save)();
    void (*restore)();
    std::span<std::byte> (*variable_bytes)();
    std::span<std::byte> (*copy_bytes)();
};

std::span<const SavedValue> saved_values();
// Copies back every saved value of one step of the restore.
void restore_saved_values(int step);

}  // namespace scenario

}  // namespace tavisk
