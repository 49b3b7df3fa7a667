#pragma once
// Output-point and observed-data files written by hand in a scratch folder,
// connected on their units as the configuration reader connects them.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "../input/input_fixture.hpp"
#include "analysis/analysis.hpp"
#include "analysis/control_checks.hpp"
#include "platform/io.hpp"

namespace tavisk::testing {

// One record of a series: year, day (month for "m", 0 for "y"), hour, kind
// letter and the values of the first columns (the rest 0).
struct Row {
    int year;
    int day;
    int hour;
    std::vector<float> values;
    char kind = ' ';
};

inline std::array<float, 22> all_values(const Row& row) {
    std::array<float, 22> v{};
    for (std::size_t k = 0; k < row.values.size() && k < 22; ++k) v[k] = row.values[k];
    return v;
}

// A record as the output point writes it.
inline std::string simulated_record(const Row& row) {
    std::array<float, 22> v = all_values(row);
    std::span<const float> values(v.data(), 22);
    std::int32_t year = row.year, day = row.day, hour = row.hour;
    if (row.kind == 'm') return io::write_internal("(1x,i4,1x,a1,1x,i2,3x,22e11.3)", year, "m", day, values.first(16));
    if (row.kind == 'y') return io::write_internal("(1x,i4,1x,a1,6x,22e11.3)", year, "y", values.first(16));
    if (hour != 0) return io::write_internal("(1x,i4,2x,i3,1x,i2,22e11.3)", year, day, hour, values);
    return io::write_internal("(1x,i4,2x,i3,3x,22e11.3)", year, day, values);
}

// A record of an observed-data file.
inline std::string observed_record(const Row& row) {
    std::array<float, 22> v = all_values(row);
    std::int32_t year = row.year, day = row.day, hour = row.hour;
    return io::write_internal("(1x,i4,2x,i3,1x,i2,22e11.3)", year, day, hour, std::span<const float>(v.data(), 22));
}

// The values of a written record, value v (from 1) in columns 14 + 11 (v - 1).
struct SeriesOf {
    explicit SeriesOf(std::string text) : line(std::move(text)) {}
    float value(int v) const { return std::stof(line.substr(static_cast<std::size_t>(13 + 11 * (v - 1)), 11)); }
    std::string line;
};

class ScoringTest : public ProjectTest {
protected:
    // Writes the simulated and observed series of output point n and
    // connects them on their units.
    void series(std::int32_t n, const std::vector<Row>& simulated, const std::vector<Row>& observed) {
        std::vector<std::string> sim, obs;
        for (const Row& r : simulated) sim.push_back(simulated_record(r));
        for (const Row& r : observed) obs.push_back(observed_record(r));
        const std::string sim_name = "autocal" + std::to_string(n) + ".out";
        const std::string obs_name = "obs" + std::to_string(n) + ".dat";
        io::close(output_point_unit(n));
        io::close(observed_unit(n));
        write_lines(folder() / sim_name, sim);
        write_lines(folder() / obs_name, obs);
        io::open_input(output_point_unit(n), sim_name);
        io::open_input(observed_unit(n), obs_name);
    }
    // The result files that the methods open before the first scoring.
    void open_result_files() {
        io::open_output(objective_values_unit, "objectives.out");
        io::open_output(response_values_unit, "responses.out");
        io::open_output(bias_values_unit, "bias.out");
    }
    void SetUp() override {
        ProjectTest::SetUp();
        open_result_files();
    }
};

}  // namespace tavisk::testing
