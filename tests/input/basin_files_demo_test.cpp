// The demo project's basin, database, reach, reservoir, point-source and
// deposition files, read by their readers as the configuration lists them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "input/input.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "input_fixture.hpp"
#include "state/parm.hpp"

using namespace tavisk;
using namespace tavisk::parm;

namespace {

// The fitted coefficient pairs follow this curve, so evaluating it at an input point must return
// that point's value. With the points (0.15, 0.05) and (0.5, 0.95), exp(a - b * x) must equal x /
// y - x, giving 2.85 and 0.0263, hence b = 13.39 and a = 3.06.
float s_curve(float x, float a, float b) { return x / (x + std::exp(a - b * x)); }

class DemoFilesTest : public tavisk::testing::BasinReaderTest {
protected:
    // The counts must be set before create_store, which sizes the arrays from them. The test's own
    // settings follow once the store exists.
    void SetUp() override {
        BasinReaderTest::SetUp();
        // The demo's own counts: 3 subbasins, 3 reaches, 1 reservoir, one
        // monthly point source, the database sizes and a two-year run.
        counts.msub = 4;
        counts.mch = 4;
        counts.mres = 1;
        counts.mrecm = 1;
        counts.mcrdb = 5;
        counts.mtil = 3;
        counts.mpdb = 2;
        counts.mfdb = 3;
        counts.mudb = 1;
        counts.myr = 4;
        create_store();
        const std::filesystem::path demo = std::filesystem::path(TAVISK_SOURCE_DIR) / "examples" / "demo";
        // The copies go to the current directory because the tests open the files by bare name.
        // copy_file throws if the target already exists, so the base SetUp must leave a directory
        // without these names.
        for (const auto& entry : std::filesystem::directory_iterator(demo))
            std::filesystem::copy_file(entry.path(), entry.path().filename());
        iyr = 2015;
        nbyr = 2;
    }
};

TEST_F(DemoFilesTest, BasinAndWatershedQualityFiles) {
    io::open_input(103, "demo.bsn");
    readbsn();
    EXPECT_FLOAT_EQ(sftmp, 1.0f);
    EXPECT_FLOAT_EQ(smfmn, 2.0f);
    EXPECT_FLOAT_EQ(snocovmx, 10.0f);
    EXPECT_EQ(ipet, 1);
    EXPECT_TRUE(petfile.is_blank());
    EXPECT_FLOAT_EQ(esco(1), 0.95f);
    EXPECT_EQ(ievent, 0);
    EXPECT_EQ(iwq, 1);
    EXPECT_EQ(irtpest, 1);
    EXPECT_FLOAT_EQ(sdnco, 1.1f);
    EXPECT_FLOAT_EQ(wdprch, 0.01f);
    EXPECT_FLOAT_EQ(depimp_bsn, 6000.0f);
    EXPECT_FLOAT_EQ(dorm_hr, -1.0f);
    EXPECT_FLOAT_EQ(rcn_sub_bsn, 0.2f);
    EXPECT_FLOAT_EQ(rsd_covco, 0.3f);
    EXPECT_NEAR(snocov1, 1.865f, 0.001f);
    // Only demo.bsn is opened here; unit 101 is opened by readbsn from a name in that file. A
    // wrong name ends the test, since readwwq would then read the wrong input.
    ASSERT_EQ(io::file_name(101), "demo.wwq");
    readwwq();
    EXPECT_EQ(igropt, 2);
    EXPECT_FLOAT_EQ(mumax, 1.8f);
    EXPECT_FLOAT_EQ(rhoq, 0.25f);
    EXPECT_FLOAT_EQ(k_l, 0.045f);
    EXPECT_FLOAT_EQ(chla_subco, 1.0f);
    EXPECT_FALSE(io::is_open(101));
    EXPECT_FALSE(io::is_open(103));
}

TEST_F(DemoFilesTest, Databases) {
    // readbsn does not run in this test, so the two basin values that the database readers use are
    // set by hand: the fallback residue coefficient and the number of the routed pesticide.
    rsdco = 0.05f;
    irtpest = 1;
    io::open_input(104, "crops.db");
    io::open_input(105, "tillage.db");
    io::open_input(106, "pesticides.db");
    io::open_input(107, "fertiliser.db");
    io::open_input(108, "urban.db");
    readplant();
    readtill();
    readpest();
    readfert();
    readurban();

    EXPECT_EQ(cpnm(1).view(), "MAIZ");
    EXPECT_EQ(cpnm(5).view(), "LAWN");
    EXPECT_EQ(idc(4), 7);
    EXPECT_EQ(mat_yrs(4), 50);
    EXPECT_FLOAT_EQ(bmx_trees(4), 250000.0f);
    EXPECT_FLOAT_EQ(bm_dieoff(1), 0.1f);
    EXPECT_FLOAT_EQ(ext_coef(2), 0.45f);
    for (int crop = 1; crop <= 5; ++crop) {
        SCOPED_TRACE(crop);
        EXPECT_TRUE(std::isfinite(leaf1(crop)) && std::isfinite(leaf2(crop)));
        EXPECT_TRUE(std::isfinite(bio_n1(crop)) && std::isfinite(bio_p2(crop)));
        EXPECT_TRUE(std::isfinite(wac21(crop)) && std::isfinite(vpd2(crop)));
        // cvm is the natural logarithm of the minimum C factor, so it is negative for a factor
        // below 1.
        EXPECT_LT(cvm(crop), 0.0f);
    }
    EXPECT_NEAR(s_curve(0.15f, leaf1(1), leaf2(1)), 0.05f, 1e-5f);
    EXPECT_NEAR(s_curve(0.5f, leaf1(1), leaf2(1)), 0.95f, 1e-5f);
    EXPECT_FLOAT_EQ(cvm(4), std::log(0.001f));

    EXPECT_EQ(tillnm(2).view(), "DiscHarr");
    EXPECT_FLOAT_EQ(deptil(1), 150.0f);
    // Columns 4 to 20 hold the name, after a blank in the demo file.
    EXPECT_EQ(pname(2).view(), " s-metolachlor   ");
    EXPECT_FLOAT_EQ(hlife_s(1), 60.0f);
    EXPECT_FLOAT_EQ(pest_sol, 33000.0f);
    EXPECT_EQ(fertnm(3).view(), "CattleMn");
    EXPECT_FLOAT_EQ(fminp(2), 0.201f);
    EXPECT_FLOAT_EQ(bactkddb(3), 0.9f);
    EXPECT_EQ(urbname(1).view(), "TOWN");
    EXPECT_FLOAT_EQ(fimp(1), 0.4f);
    EXPECT_FLOAT_EQ(urbcn2(1), 98.0f);
    for (int unit = 104; unit <= 108; ++unit) EXPECT_FALSE(io::is_open(unit));
}

TEST_F(DemoFilesTest, ReachesReservoirPointSourceAndDeposition) {
    for (int reach = 1; reach <= 3; ++reach) {
        // The readers take the reach number from the shared i, which must be set before they run.
        i = reach;
        io::open_input(103, "rch" + std::to_string(reach) + ".rte");
        io::open_input(104, "rch" + std::to_string(reach) + ".swq");
        readrte();
        readswq();
    }
    EXPECT_FLOAT_EQ(ch_w(2, 3), 9.0f);
    EXPECT_FLOAT_EQ(ch_l2(3), 4.5f);
    EXPECT_FLOAT_EQ(ch_erodmo(3, 7), 0.12f);
    EXPECT_FLOAT_EQ(ch_wi(3), 9.0f);
    EXPECT_FLOAT_EQ(rk2(1), 10.0f);
    EXPECT_FLOAT_EQ(rk3(1), 0.36f);
    EXPECT_FLOAT_EQ(sedpst_act(1), 0.03f);

    // From here i counts reservoirs, not reaches; left at 3 it would point beyond the single
    // reservoir slot.
    i = 1;
    io::open_input(105, "outlet.res");
    readres();
    io::open_input(106, "outlet.lwq");
    readlwq();
    lwqdef();
    EXPECT_EQ(res_sub(1), 3);
    EXPECT_EQ(iresco(1), 0);
    EXPECT_FLOAT_EQ(res_pvol(1), 1100000.0f);
    EXPECT_FLOAT_EQ(res_vol(1), 950000.0f);
    // A rate per second becomes a volume per day: 0.6 * 86400 = 51840 m3.
    EXPECT_FLOAT_EQ(res_rr(1), 0.6f * 86400.0f);
    EXPECT_FLOAT_EQ(starg(1, 1), 1000000.0f);
    EXPECT_FLOAT_EQ(starg_fps(1), 1100000.0f);
    // The coefficient and exponent are fitted, so the test checks the curve they form at the
    // principal volume instead of the two numbers.
    EXPECT_NEAR(br1(1) * std::pow(res_pvol(1), br2(1)), 30.0f, 0.01f);
    // A yearly settling rate is stored per day: 10 / 365 = 0.0274.
    EXPECT_FLOAT_EQ(psetlr(1, 1), 10.0f / 365.0f);
    // Concentration times volume gives the stored mass: 950000 m3 * 1.2 mg/l / 1000 = 1140 kg.
    EXPECT_FLOAT_EQ(res_no3(1), 950000.0f * 1.2f / 1000.0f);

    i = 1;
    io::open_input(107, "townwwtp.mon");
    readmon();
    EXPECT_FLOAT_EQ(flomon(1, 1, 1), 1150.0f);
    EXPECT_FLOAT_EQ(no3mon(1, 1, 6), 9.6f);
    EXPECT_FLOAT_EQ(flomon(1, 2, 12), 1131.2f);
    // The run has two years, so the third year slot keeps its start value.
    EXPECT_EQ(flomon(1, 3, 1), 0.0f);

    subtot = 3;
    // Both values differ from the 0.95 expected below, which shows that rcn_sub comes from the
    // deposition file and not from a basin-wide setting.
    rcn = 1.0f;
    rcn_sub_bsn = 0.2f;
    atmofile = "raindepos.dat";
    readatmodep();
    EXPECT_FLOAT_EQ(rammo_sub(1), 0.45f);
    EXPECT_FLOAT_EQ(rcn_sub(3), 0.95f);
}

}  // namespace
