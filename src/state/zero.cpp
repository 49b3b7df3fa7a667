// The start values of the store. Every variable's start value and the routine
// that sets it stand in its row of the store tables; each routine sets the
// rows that name it.
#include "platform/export.hpp"
#include "state/parm.hpp"
#include "state/scenario.hpp"
#include "state/store_registry.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

void set_start_values(store::StartRoutine routine) {
    for (const store::Entry& entry : store::entries())
        if (entry.start_routine == routine) store::set_start_value(entry);
}

}  // namespace

void zero0() { set_start_values(store::StartRoutine::zero0); }
void zero1() { set_start_values(store::StartRoutine::zero1); }
void zero2a() { set_start_values(store::StartRoutine::zero2a); }
void zero2b() { set_start_values(store::StartRoutine::zero2b); }

void zeroini() {
    set_start_values(store::StartRoutine::zeroini);
    // Days of a leap year before the first of each month, and the length of
    // the leap year as the thirteenth entry.
    static constexpr int month_starts[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
    for (int month = 1; month <= 13; ++month) ndays(month) = month_starts[month - 1];
}

void zero_creation_arrays() { set_start_values(store::StartRoutine::creation); }

}  // namespace tavisk

extern "C" TAVISK_EXPORT void zero0_() { tavisk::zero0(); }
extern "C" TAVISK_EXPORT void zero1_() { tavisk::zero1(); }
extern "C" TAVISK_EXPORT void zero2a_() { tavisk::zero2a(); }
extern "C" TAVISK_EXPORT void zero2b_() { tavisk::zero2b(); }
extern "C" TAVISK_EXPORT void zeroini_() { tavisk::zeroini(); }
