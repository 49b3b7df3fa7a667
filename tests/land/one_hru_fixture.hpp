#pragma once
// A store of one HRU with a four-layer soil (a 10 mm surface layer over
// layers ending at 300, 700 and 1000 mm), one crop in the database and one
// rotation year, for tests of the routines of the HRU day.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "../state/store_fixture.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {

class OneHru : public StoreTest {
protected:
    static constexpr std::int32_t hru = 1;
    static constexpr std::int32_t crop = 1;
    static constexpr std::int32_t layers = 4;

    void SetUp() override {
        using namespace tavisk::parm;
        StoreTest::SetUp();
        Counts counts;
        counts.mhru = 1;
        counts.msub = 2;
        counts.mlyr = layers + 2;
        counts.mnr = 2;
        counts.mcr = 4;
        counts.mapp = 4;
        counts.mcut = 3;
        counts.mpst = 2;
        counts.mcrdb = 3;
        counts.mpdb = 3;
        counts.mtil = 3;
        count_project(counts);
        allocate_parms();

        // Values of the current HRU's day, which the HRU day sets to 0 each
        // morning and the store's start values leave alone.
        for (float* value : {&ep_max, &ep_day, &es_day, &pet_day, &sol_rd, &bioday, &uno3d, &fixn, &enratio, &qtile,
                             &precipday, &revapday, &gwseep, &no3pcp, &bactrop, &bactrolp, &bactsedp, &bactsedlp,
                             &bactlchp, &bactlchlp, &riparian_no3, &hmntl, &rwntl, &hmptl, &rmn2tl, &rmptl, &wdntl,
                             &roctl, &rmp1tl})
            *value = 0.0f;
        ihru = hru;
        hru_sub(hru) = 1;
        hru_dafr(hru) = 1.0f;
        hru_ha(hru) = 10.0f;
        curyr = 2;
        nyskip = 0;
        iida = 150;
        nro(hru) = 1;
        nrot(hru) = 1;
        icr(hru) = 1;
        ncut(hru) = 1;
        ntil(hru) = 1;
        icnop(hru) = 1;

        // Soil: loam of bulk density 1.4, water in mm above wilting point.
        sol_nly(hru) = layers;
        const float bottoms[layers] = {10.0f, 300.0f, 700.0f, 1000.0f};
        float top = 0.0f;
        for (std::int32_t l = 1; l <= layers; ++l) {
            const float thickness = bottoms[l - 1] - top;
            sol_z(l, hru) = bottoms[l - 1];
            sol_bd(l, hru) = 1.4f;
            sol_fc(l, hru) = 0.15f * thickness;
            sol_ul(l, hru) = 0.25f * thickness;
            sol_wpmm(l, hru) = 0.1f * thickness;
            sol_st(l, hru) = 0.12f * thickness;
            sol_tmp(l, hru) = 15.0f;
            sol_cbn(l, hru) = l == 1 ? 1.5f : 1.0f;
            conv_wt(l, hru) = 1.4f * thickness * 10000.0f;
            top = bottoms[l - 1];
        }
        sol_sumfc(hru) = 150.0f;
        sol_sumul(hru) = 250.0f;
        sol_sw(hru) = 120.0f;
        sol_zmx(hru) = 1000.0f;

        // Basin settings as the basin reader defaults them.
        ubw = 10.0f;
        uobw = 1.0f - std::exp(-ubw);
        n_updis = 20.0f;
        p_updis = 20.0f;
        uobn = 1.0f - std::exp(-n_updis);
        uobp = 1.0f - std::exp(-p_updis);
        epco(hru) = 1.0f;
        fixco = 0.5f;
        nfixmx = 20.0f;
        cmn = 0.0003f;
        nactfr = 0.02f;
        cdn = 1.4f;
        sdnco = 1.1f;
        decr_min = 0.01f;
        psp = 0.4f;
        phoskd = 175.0f;
        pperco = 10.0f;
        nperco = 0.2f;
        percop = 0.5f;
        bactkdq = 75.0f;
        bactmx = 10.0f;
        thbact = 1.07f;
        anion_excl(hru) = 0.5f;

        // A warm-season annual, like a maize.
        idplt(1, 1, hru) = crop;
        idc(crop) = 4;
        bio_e(crop) = 39.0f;
        ext_coef(crop) = 0.65f;
        t_base(crop) = 8.0f;
        t_opt(crop) = 25.0f;
        blai(crop) = 6.0f;
        dlai(crop) = 0.7f;
        chtmx(crop) = 2.5f;
        hvsti(crop) = 0.5f;
        wsyf(crop) = 0.3f;
        cnyld(crop) = 0.014f;
        cpyld(crop) = 0.0016f;
        pltnfr(1, crop) = 0.047f;
        pltnfr(2, crop) = 0.0177f;
        pltnfr(3, crop) = 0.0138f;
        pltpfr(1, crop) = 0.0048f;
        pltpfr(2, crop) = 0.0018f;
        pltpfr(3, crop) = 0.0014f;
        rsdco_pl(crop) = 0.05f;
        ascrv(0.05f, 0.95f, 0.15f, 0.50f, leaf1(crop), leaf2(crop));
        ascrv(0.5f, 0.95f, 0.5f, 0.95f, bio_n1(crop), bio_n2(crop));
        ascrv(0.5f, 0.95f, 0.5f, 0.95f, bio_p1(crop), bio_p2(crop));
        phu_plt(1, 1, hru) = 1500.0f;
        phu_plt(1, 2, hru) = 1500.0f;
        auto_eff(hru) = 1.3f;
        tmp_an(1) = 10.0f;
    }

    // Nitrogen of the soil profile, kg N/ha.
    static float soil_n() {
        using namespace tavisk::parm;
        float total = 0.0f;
        for (std::int32_t l = 1; l <= sol_nly(hru); ++l)
            total += sol_no3(l, hru) + sol_nh3(l, hru) + sol_orgn(l, hru) + sol_aorgn(l, hru) + sol_fon(l, hru);
        return total;
    }
    // Phosphorus of the soil profile, kg P/ha.
    static float soil_p() {
        using namespace tavisk::parm;
        float total = 0.0f;
        for (std::int32_t l = 1; l <= sol_nly(hru); ++l)
            total += sol_solp(l, hru) + sol_actp(l, hru) + sol_stap(l, hru) + sol_orgp(l, hru) + sol_fop(l, hru);
        return total;
    }
};

}  // namespace tavisk::testing
