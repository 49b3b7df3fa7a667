#pragma once
// Helpers for tests of the store: the dimension counts of a project set by
// hand, the pesticide-use flags created the way the counting pass creates
// them, and a clean-up that leaves no array behind whatever the test did.
#include <gtest/gtest.h>

#include <cstdint>

#include "state/parm.hpp"
#include "state/store_registry.hpp"

namespace tavisk::testing {

struct Counts {
    std::int32_t mhru = 12, msub = 4, mch = 4, mres = 1, mtran = 0, mhyd = 14, mlyr = 12, mnr = 3, mcr = 3,
                 mapp = 3, mgr = 2, mcut = 2, mpst = 3, mpdb = 300, mcrdb = 120, mfdb = 60, mtil = 100, mudb = 10,
                 mrech = 1, mrecd = 1, mrecm = 1, mrecy = 1, mrecc = 1, morve = 0, nsave = 0, nauto = 0, myr = 4,
                 mstep = 2, mrg = 1, mfcst = 1;
};

// A small project: 3 subbasins of 4 HRUs, 10 soil layers, 2 years.
inline Counts demo_counts() { return Counts{}; }

inline void set_counts(const Counts& c) {
    using namespace tavisk::parm;
    mhru = c.mhru; msub = c.msub; mch = c.mch; mres = c.mres; mtran = c.mtran; mhyd = c.mhyd; mlyr = c.mlyr;
    mnr = c.mnr; mcr = c.mcr; mapp = c.mapp; mgr = c.mgr; mcut = c.mcut; mpst = c.mpst; mpdb = c.mpdb;
    mcrdb = c.mcrdb; mfdb = c.mfdb; mtil = c.mtil; mudb = c.mudb; mrech = c.mrech; mrecd = c.mrecd;
    mrecm = c.mrecm; mrecy = c.mrecy; mrecc = c.mrecc; morve = c.morve; nsave = c.nsave; nauto = c.nauto;
    myr = c.myr; mstep = c.mstep; mrg = c.mrg; mfcst = c.mfcst;
}

// What the counting pass leaves for the creation: the counts and `pstflg`.
inline void count_project(const Counts& c) {
    set_counts(c);
    tavisk::parm::pstflg.allocate("getallo", "pstflg", tavisk::parm::mpdb);
}

// Releases every array that exists, so that one test leaves none to the next.
inline void release_everything() {
    for (const store::Entry* entry : store::creation_order())
        if (store::array_allocated(*entry)) store::visit_array(*entry, [](auto& array) { array.deallocate(); });
}

// Gives every scalar its start value and blanks every text and table, as a
// freshly loaded library has them, so that no test sees what another left.
inline void reset_scalars() {
    for (const store::Entry& e : store::entries()) {
        if (e.kind == store::Kind::scalar) {
            if (e.element == store::Element::integer)
                *static_cast<std::int32_t*>(e.object) = static_cast<std::int32_t>(e.start_value);
            else
                *static_cast<float*>(e.object) = e.start_value;
        } else if (e.kind == store::Kind::text || e.kind == store::Kind::table) {
            for (char& c : e.characters()) c = ' ';
        }
    }
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        release_everything();
        reset_scalars();
    }
    void TearDown() override { release_everything(); }
};

}  // namespace tavisk::testing
