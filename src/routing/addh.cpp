// Adds two storage locations into a third: amounts are summed; the water
// temperature and the bacteria concentrations of the daily storage are
// weighted by the water of the two inputs.
#include <algorithm>

#include "platform/export.hpp"
#include "platform/hru_column.hpp"
#include "routing/routing.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

void addh() {
    const int out = ihout;
    const int first = inum1;
    const int second = inum2;
    // The three columns of the day, each checked once up to the last item
    // read (mvaro is 33, past the weighted items 18 and 19).
    const int items = std::max(mvaro, 19);
    const HruColumn sum(varoute, items, out);
    const HruColumn one(varoute, items, first);
    const HruColumn two(varoute, items, second);
    for (int c = 1; c <= mvaro; ++c) sum(c) = 0.0f;

    const float q1 = one(2);
    const float q2 = two(2);
    if (q1 + q2 > 0.1f) {
        for (int c : {1, 18, 19})
            sum(c) = (q1 * one(c) + q2 * two(c)) / (q1 + q2);
    }
    for (int c = 2; c <= mvaro; ++c) {
        if (c == 18 || c == 19) continue;
        sum(c) = one(c) + two(c);
    }
    if (sum(2) < 0.0f) sum(2) = 0.0f;

    if (ievent == 3) {
        for (int h = 1; h <= 24; ++h) {
            const float w1 = hhvaroute(2, first, h);
            const float w2 = hhvaroute(2, second, h);
            hhvaroute(1, out, h) =
                w1 + w2 > 0.1f ? (w1 * hhvaroute(1, first, h) + w2 * hhvaroute(1, second, h)) / (w1 + w2) : 0.0f;
            // The bacteria of the hours are amounts spread over the day.
            for (int c = 2; c <= mvaro; ++c) hhvaroute(c, out, h) = hhvaroute(c, first, h) + hhvaroute(c, second, h);
        }
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void addh_() { tavisk::addh(); }
