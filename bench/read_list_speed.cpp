// Free-form read throughput, side by side with the reference program: reads a
// file of records that each hold one value at the start of the line followed
// by a comment, the way most input files hold their parameters, then a file of
// rows of twelve values each, every read with a status check. Prints the
// number of records read and the sum of the values taken, as "(i8,1x,es14.6)".
// Usage: read_list_speed ONE_VALUE_FILE ROWS_FILE
#include <cstdio>
#include <span>

#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

using namespace tavisk;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: read_list_speed ONE_VALUE_FILE ROWS_FILE\n", stderr);
        return 2;
    }
    float s = 0.0f;
    int n = 0;
    try {
        for (int k = 1; k <= 2; ++k) {
            const int unit = 10 + k;
            io::open_input(unit, argv[k]);
            if (io::file_missing(unit)) {
                std::fprintf(stderr, "read_list_speed: %s: no such file\n", argv[k]);
                return 2;
            }
        }
        float x = 0.0f;
        while (io::read_list_status(11, x) == 0) {
            s = s + x;
            ++n;
        }
        io::close(11);
        float row[12] = {};
        while (io::read_list_status(12, std::span<float>(row)) == 0) {
            s = s + row[11];
            ++n;
        }
        io::close(12);
    } catch (const RunStopped& stopped) {
        return finish_stopped_run(stopped);
    }
    std::printf("%8d %14.6E\n", n, static_cast<double>(s));
    return 0;
}
