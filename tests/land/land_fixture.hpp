#pragma once
// A store with one HRU in one subbasin and a few soil layers, set up with
// plausible soil, groundwater and snow parameters, for tests of the land
// phase's water routines. `start_day` zeroes the day values as the day loop
// and the HRU-day start do, and copies the HRU's weather into the
// current-HRU values.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "../state/store_fixture.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {

class LandHruTest : public StoreTest {
protected:
    Counts counts = [] {
        Counts c;
        c.mhru = 1;
        c.msub = 1;
        c.mch = 1;
        c.mlyr = 4;
        c.mstep = 288;
        return c;
    }();

    void SetUp() override {
        StoreTest::SetUp();
        count_project(counts);
        allocate_parms();
        using namespace tavisk::parm;
        ihru = 1;
        inum1 = 1;
        igen = 0;
        gcycl();
        hru_sub(1) = 1;
        hru_km(1) = 1.0f;
        hru_ha(1) = 100.0f;
        hru_dafr(1) = 1.0f;
        hru_slp(1) = 0.05f;
        slsoil(1) = 50.0f;
        dep_imp(1) = 3000.0f;
        ddrain(1) = 0.0f;
        tdrain(1) = 24.0f;
        brt(1) = 0.6f;
        tconc(1) = 1.5f;
        ch_l1(1) = 1.0f;
        wfsh(1) = 100.0f;
        sol_alb(1) = 0.15f;
        sol_avbd(1) = 1.45f;
        esco(1) = 0.95f;
        cn_froz = 0.000862f;
        icn = 0;
        ievent = 0;
        idt = 0;
        nstep = 0;
        iida = 1;
        i_mo = 1;
        nd_30 = 1;
        // The day values that the start of the HRU day clears: a test starts
        // as an HRU day does, not with what the test before it left.
        pet_day = etday = es_day = ep_day = ep_max = canev = snoev = snofall = snomlt = 0.0f;
        qday = inflpcp = tloss = sepday = latlyr = qtile = peakr = 0.0f;

        // Groundwater.
        gw_delaye(1) = std::exp(-1.0f / 31.0f);
        alpha_bfe(1) = std::exp(-0.048f);
        gwqmn(1) = 0.0f;
        gw_revap(1) = 0.02f;
        revapmn(1) = 1.0f;
        rchrg_dp(1) = 0.05f;
        shallst(1) = 500.0f;
        deepst(1) = 1000.0f;

        // Snow and the subbasin.
        sub_sftmp(1) = 1.0f;
        sub_smtmp(1) = 0.5f;
        sub_smfmx(1) = 4.5f;
        sub_smfmn(1) = 4.5f;
        smtmp = 0.5f;
        timp = 1.0f;
        snocovmx = 1.0f;
        ascrv(0.5f, 0.95f, 0.5f, 0.95f, snocov1, snocov2);
        tmp_an(1) = 10.0f;
        sub_elev(1) = 200.0f;
        co2(1) = 330.0f;
        harg_petco(1) = 0.0023f;
        for (int m = 1; m <= 12; ++m) amp_r(m, 1) = 0.5f;

        set_soil({{10.0f, 150.0f, 0.2f}, {400.0f, 20.0f, 0.15f}, {1200.0f, 8.0f, 0.12f}});
        curno(75.0f, 1);
    }

    // Layers as (bottom depth mm, saturated conductivity mm/h, available water
    // fraction); porosity 0.45, field capacity storage awc x thickness,
    // saturation storage (porosity - wilting point 0.1) x thickness, start
    // water at 70 % of field capacity, temperature 5 deg C.
    struct Layer {
        float z, k, awc;
    };
    void set_soil(std::initializer_list<Layer> layers) {
        using namespace tavisk::parm;
        int ly = 0;
        float top = 0.0f;
        sol_sumfc(1) = 0.0f;
        sol_sumul(1) = 0.0f;
        for (const Layer& layer : layers) {
            ++ly;
            const float d = layer.z - top;
            sol_z(ly, 1) = layer.z;
            sol_k(ly, 1) = layer.k;
            sol_por(ly, 1) = 0.45f;
            sol_fc(ly, 1) = layer.awc * d;
            sol_ul(ly, 1) = (0.45f - 0.1f) * d;
            sol_hk(ly, 1) = std::max(1.0f, (sol_ul(ly, 1) - sol_fc(ly, 1)) / layer.k);
            sol_st(ly, 1) = 0.7f * sol_fc(ly, 1);
            sol_tmp(ly, 1) = 5.0f;
            crdep(ly, 1) = 0.916f * 0.3f * std::exp(-0.0012f * layer.z) * d;
            sol_sumfc(1) += sol_fc(ly, 1);
            sol_sumul(1) += sol_ul(ly, 1);
            top = layer.z;
        }
        sol_nly(1) = ly;
        sol_sw(1) = soil_water();
    }

    static float soil_water() {
        using namespace tavisk::parm;
        float sum = 0.0f;
        for (int ly = 1; ly <= sol_nly(1); ++ly) sum += sol_st(ly, 1);
        return sum;
    }

    // The day values that the day loop and the HRU-day start set to 0, and the
    // HRU's weather copied into the current-HRU values.
    static void start_day() {
        using namespace tavisk::parm;
        surfq(1) = 0.0f;
        latq(1) = 0.0f;
        sepbtm(1) = 0.0f;
        sedyld(1) = 0.0f;
        for (int ly = 1; ly <= sol_prk.extent(1); ++ly) {
            sol_prk(ly, 1) = 0.0f;
            flat(ly, 1) = 0.0f;
        }
        qday = qtile = inflpcp = latlyr = sepday = sw_excess = voltot = 0.0f;
        tloss = twlpnd = twlwet = gwseep = revapday = 0.0f;
        snofall = snomlt = snoev = canev = es_day = ep_max = pet_day = albday = vpd = 0.0f;
        al5 = peakr = usle = usle_ei = 0.0f;
        for (int h = 1; h <= 24; ++h) {
            hhqday(h) = 0.0f;
            hhprecip(h) = hhsubp(1, h);
        }
        precipday = subp(1);
        for (int k = 1; k <= precipdt.extent(1); ++k) precipdt(k) = 0.0f;
        for (int k = 1; k <= nstep; ++k) precipdt(k + 1) = rainsub(1, k);
    }

    // Every real value the day's routines leave is a number.
    static bool day_values_finite() {
        using namespace tavisk::parm;
        for (float v : {precipday, qday, qtile, inflpcp, latlyr, sepday, sw_excess, voltot, tloss, gwseep, revapday,
                        snofall, snomlt, snoev, canev, es_day, ep_max, pet_day, albday, vpd, al5, peakr, usle,
                        usle_ei, wtabelo, surfq(1), latq(1), sepbtm(1), sedyld(1), sol_sw(1), shallst(1), deepst(1),
                        gw_q(1), rchrg(1), sno_hru(1), canstor(1), surf_bs(1, 1), wtab(1), cnday(1)})
            if (!std::isfinite(v)) return false;
        for (int ly = 1; ly <= sol_nly(1); ++ly)
            if (!std::isfinite(sol_st(ly, 1)) || !std::isfinite(sol_tmp(ly, 1)) || !std::isfinite(sol_prk(ly, 1)) ||
                !std::isfinite(volcr(ly, 1)))
                return false;
        return true;
    }
};

}  // namespace tavisk::testing
