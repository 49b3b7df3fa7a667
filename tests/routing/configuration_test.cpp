// A configuration of add, reach, reservoir and transfer commands
// run by the command interpreter day after day, daily and hourly: the water
// that the two hand-made subbasin locations deliver leaves at the outlet or
// is held in the reaches and the reservoir.
#include <gtest/gtest.h>

#include <cmath>

#include "routing_fixture.hpp"
#include "simulation/simulation.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class ConfigurationTest : public RoutingTest {
protected:
    static void entry(int n, int code, int out, int a, int b = 0, int c = 0, int d = 0, int e = 0, float r = 0.0f) {
        icodes(n) = code;
        ihouts(n) = out;
        inum1s(n) = a;
        inum2s(n) = b;
        inum3s(n) = c;
        inum4s(n) = d;
        inum5s(n) = e;
        rnum1s(n) = r;
    }
};

TEST_F(ConfigurationTest, WaterRoutesEndToEndAndIsAllAccountedFor) {
    for (int event : {0, 3}) {
        for (int method : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "ievent " << event << " irte " << method);
            ievent = event;
            irte = method;
            for (int j = 1; j <= 3; ++j) {
                reach(j);
                rchstor(j) = 0.0f;
                flwin(j) = 0.0f;
                flwout(j) = 0.0f;
                sedst(j) = 0.0f;
            }
            evrch = 0.0f;
            res_sub(1) = 1;
            iyres(1) = 2000;
            mores(1) = 1;
            res_pvol(1) = 2.0e5f;
            res_evol(1) = 4.0e5f;
            res_rr(1) = 5.0e4f;
            br1(1) = 0.0f;
            iresco(1) = 0;
            res_vol(1) = 1.0e5f;
            mo_transb(1) = 1;
            mo_transe(1) = 12;
            ih_tran(1) = 6;
            for (int n = 1; n <= 14; ++n) entry(n, 0, 0, 0);
            entry(1, 5, 3, 1, 2);                     // add the two subbasins
            entry(2, 2, 4, 1, 3);                     // reach 1
            entry(3, 3, 5, 1, 4);                     // reservoir 1
            entry(4, 2, 6, 2, 5);                     // reach 2
            entry(5, 4, 1, 2, 1, 3, 1, 1, 0.1f);      // a tenth of reach 2 to reach 3
            entry(6, 2, 7, 3, 6);                     // reach 3, the outlet

            const double start = rchstor(1) + rchstor(2) + rchstor(3) + res_vol(1);
            double delivered = 0.0;
            double outlet = 0.0;
            for (int day = 1; day <= 365; ++day) {
                i = day;
                iida = day;
                for (int location = 1; location <= 2; ++location) {
                    const float water = location * (day % 20 < 3 ? 90000.0f : 4000.0f);
                    for (int c = 1; c <= 33; ++c) varoute(c, location) = 0.0f;
                    varoute(1, location) = 15.0f;
                    varoute(2, location) = water;
                    varoute(3, location) = water * 2e-5f;
                    for (int h = 1; h <= 24; ++h) {
                        for (int c = 1; c <= 33; ++c) hhvaroute(c, location, h) = 0.0f;
                        hhvaroute(1, location, h) = 15.0f;
                        hhvaroute(2, location, h) = water / 24.0f;
                        hhvaroute(3, location, h) = water * 2e-5f / 24.0f;
                    }
                    delivered += water;
                }
                command();
                outlet += varoute(2, 7);
                for (int c = 1; c <= 33; ++c) ASSERT_TRUE(std::isfinite(varoute(c, 7))) << day;
            }
            const double end = rchstor(1) + rchstor(2) + rchstor(3) + res_vol(1);
            EXPECT_GT(outlet, 0.5 * delivered);
            EXPECT_NEAR(delivered + start, outlet + end, 2e-5 * delivered);
            EXPECT_GT(shyd(1, 7), 0.0f);
        }
    }
}

// Whatever an output location held before, the reach and reservoir commands
// leave no value in the columns that carry no constituent, daily or hourly.
TEST_F(ConfigurationTest, WritersLeaveTheUnusedColumnsAtZero) {
    ievent = 3;
    res_sub(1) = 1;
    iyres(1) = 2000;
    varoute(2, 5) = 50000.0f;
    for (int h = 1; h <= 24; ++h) hhvaroute(2, 5, h) = 50000.0f / 24.0f;
    for (int out : {6, 7}) {
        for (int c = 1; c <= 33; ++c) {
            varoute(c, out) = 99.0f;
            for (int h = 1; h <= 24; ++h) hhvaroute(c, out, h) = 99.0f;
        }
    }
    command_scalars(1, 5, 6);
    route();
    inum1 = 1;
    inum2 = 5;
    ihout = 7;
    routres();
    for (int out : {6, 7})
        for (int c : {8, 9, 10, 28, 29, 30, 31, 32, 33}) {
            EXPECT_EQ(varoute(c, out), 0.0f) << out << " " << c;
            for (int h = 1; h <= 24; ++h) EXPECT_EQ(hhvaroute(c, out, h), 0.0f) << out << " " << c << " " << h;
        }
}

}  // namespace
}  // namespace tavisk::testing
