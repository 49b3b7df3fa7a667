#pragma once
// A store created from chosen counts in a scratch folder of its own, for the
// tests of the weather-statistics and weather-file readers and of the derived
// initialisation.
#include "input_fixture.hpp"

namespace tavisk::testing::scratch {

using tavisk::testing::stop_message;
using tavisk::testing::write_file;

class ScratchProject : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        Adjust(counts_);
        count_project(counts_);
        allocate_parms();
    }
    // A test that needs other counts sets them here, before the store is created.
    virtual void Adjust(Counts&) {}

    Counts counts_;
};

}  // namespace tavisk::testing::scratch
