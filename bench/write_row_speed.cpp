// Formatted-write throughput: 200,000 daily HRU rows of the widest row format
// (an A4 station name, 5 integers and 71 reals) written to OUT through the
// unit layer, with the same values, computed in single precision, as the
// reference program bench/write_row.f90 of the shared I/O folder, so that the
// two output files can be compared byte for byte.
//
//   write_row_speed OUT [N]   N: how many reals each row passes (default 71)
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/text.hpp"
#include "platform/units.hpp"

namespace {

constexpr int rows = 200000;
constexpr int reals = 71;
constexpr const char* row_format =
    "(a4,i5,1x,i8,1x,i4,1x,i4,1x,i4,e10.5,66f10.3,1x,e10.5,1x,e10.5,2e10.3)";

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "speed_out.txt";
    int passed = reals;
    if (argc > 2) passed = std::atoi(argv[2]);
    if (passed < 0 || passed > reals) {
        std::fprintf(stderr, "write_row_speed: N must lie between 0 and %d\n", reals);
        return 2;
    }
    try {
        tavisk::io::open_output(10, out);
        const tavisk::Text<4> station("ST01");
        float r[reals];
        for (int k = 1; k <= reals; ++k) r[k - 1] = static_cast<float>(k) * 1.37f - 20.0f;
        for (int i = 1; i <= rows; ++i) {
            for (int k = 1; k <= reals; ++k) r[k - 1] = r[k - 1] + 0.013f * static_cast<float>((i + k) % 17 - 8);
            tavisk::io::write_fmt(10, row_format, station, 1, 20000101 + i % 28, i % 12 + 1, i % 28 + 1, i % 366 + 1,
                                  std::span<const float>(r, static_cast<std::size_t>(passed)));
        }
        tavisk::io::close(10);
    } catch (const tavisk::RunStopped& stopped) {
        return tavisk::finish_stopped_run(stopped);
    }
    return 0;
}
