// The pond file of a subbasin: the pond and the wetland that every HRU of the
// subbasin drains into in part.
#include <cstdint>
#include <cstdio>
#include <string>

#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/text.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Reads one subbasin's pond file once and copies the result to each of its HRUs. The records go
// through a small reader into local variables, all starting at 0, so a file that stops early
// leaves 0 in the rest. Shares are checked as they are read; afterwards blanks get defaults,
// volumes are capped, and initial concentrations become masses. Those steps come in that order
// because the masses are formed on the capped volumes. Only then does a loop fill the per-HRU
// arrays, and the unit is closed.
constexpr int pnd_unit = 104;

// Reads the records of the pond file in order; every read carries a status
// check, so the end of the file ends the reading and a value that cannot be
// read counts as 0.
class PondRecords {
public:
    bool skip() {
        if (ended_) return false;
        // One character is enough, as the read moves past the whole record whatever its length.
        Text<1> ignored;
        // Only a negative status, the end of the file, ends the reading; a positive one still
        // counts as a record passed.
        if (io::read_fmt_status(pnd_unit, "(a)", ignored) < 0) ended_ = true;
        return !ended_;
    }
    template <class T>
    void value(T& target) {
        // Once the end is met no further read is tried, and the target keeps the value it had
        // before the call.
        if (ended_) return;
        // Reading into a temporary keeps the target untouched when the file ends at this record.
        T read_value = 0;
        const int status = io::read_list_status(pnd_unit, read_value);
        if (status < 0) {
            ended_ = true;
            return;
        }
        if (status > 0) input_errors::note_passed_over(pnd_unit);
        target = status == 0 ? read_value : T(0);
    }

private:
    // Set once and never reset, so a single reader has to serve the whole file.
    bool ended_ = false;
};

// A share of the HRU that drains into the pond or wetland: above 1 the
// impoundment would take more water, sediment and nutrients than the HRU
// yields. Stops at the record just read.
void refuse_share_above_one(float share, const char* what) {
    // A share of exactly 1 passes, and so does the 0 left by a file that has ended.
    if (share <= 1.0f) return;
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(share));
    input_errors::stop_at_record(pnd_unit, std::string(what) + " is " + text + ": it must not exceed 1");
}

// The initial wetland volume that the impoundment set-up starts from, 10^4 m3:
// a blank volume becomes the normal volume (itself 0.9 of the largest volume
// when blank), so the initial nutrient masses are formed on that water.
float wetland_start_volume(float fraction, float normal_volume, float largest_volume, float volume) {
    // The given volume stands when it is positive, when no area drains into the wetland, or when
    // there is no normal or largest volume to derive one from.
    if (volume > 0.0f || fraction == 0.0f || largest_volume + normal_volume <= 0.0f) return volume;
    const float largest = largest_volume > 0.0f ? largest_volume : 1.11f * normal_volume;
    // With a normal volume of 0 and a largest volume of 50, the start is 0.9 * 50 = 45.
    return normal_volume > 0.0f ? normal_volume : 0.9f * largest;
}

}  // namespace

void readpnd() {
    float pond_fr = 0.0f, pond_psa = 0.0f, pond_pvol = 0.0f, pond_esa = 0.0f, pond_evol = 0.0f, pond_vol = 0.0f;
    float pond_sed = 0.0f, pond_nsed = 0.0f, pond_k = 0.0f;
    std::int32_t flood_first = 0, flood_last = 0, target_days = 0;
    float pond_p_settle[2] = {}, pond_n_settle[2] = {};
    float pond_chla = 0.0f, pond_secchi = 0.0f;
    float pond_no3 = 0.0f, pond_solp = 0.0f, pond_orgn = 0.0f, pond_orgp = 0.0f;
    std::int32_t settle_first = 0, settle_last = 0;
    float wetland_fr = 0.0f, wetland_nsa = 0.0f, wetland_nvol = 0.0f, wetland_mxsa = 0.0f, wetland_mxvol = 0.0f;
    float wetland_vol = 0.0f, wetland_sed = 0.0f, wetland_nsed = 0.0f, wetland_k = 0.0f;
    float wetland_p_settle[2] = {}, wetland_n_settle[2] = {};
    float wetland_chla = 0.0f, wetland_secchi = 0.0f;
    float wetland_no3 = 0.0f, wetland_solp = 0.0f, wetland_orgn = 0.0f, wetland_orgp = 0.0f;
    float pond_evap = 0.0f, wetland_evap = 0.0f;

    PondRecords file;
    file.skip();
    file.skip();
    file.value(pond_fr);
    // The check has to follow its read directly, because the error is reported at the record read
    // last.
    refuse_share_above_one(pond_fr, "the fraction of the HRU area draining into the pond PND_FR");
    file.value(pond_psa);
    file.value(pond_pvol);
    file.value(pond_esa);
    file.value(pond_evol);
    file.value(pond_vol);
    file.value(pond_sed);
    file.value(pond_nsed);
    file.value(pond_k);
    file.value(flood_first);
    file.value(flood_last);
    file.value(target_days);
    file.value(pond_p_settle[0]);
    file.value(pond_p_settle[1]);
    file.value(pond_n_settle[0]);
    file.value(pond_n_settle[1]);
    file.value(pond_chla);
    file.value(pond_secchi);
    file.value(pond_no3);
    file.value(pond_solp);
    file.value(pond_orgn);
    file.value(pond_orgp);
    file.skip();
    file.value(settle_first);
    file.value(settle_last);
    file.skip();
    file.value(wetland_fr);
    // This runs before the project type can set the share to 0, so a share above 1 stops the run
    // in every project.
    refuse_share_above_one(wetland_fr, "the fraction of the HRU area draining into the wetland WET_FR");
    file.value(wetland_nsa);
    file.value(wetland_nvol);
    file.value(wetland_mxsa);
    file.value(wetland_mxvol);
    file.value(wetland_vol);
    file.value(wetland_sed);
    file.value(wetland_nsed);
    file.value(wetland_k);
    file.value(wetland_p_settle[0]);
    file.value(wetland_p_settle[1]);
    file.value(wetland_n_settle[0]);
    file.value(wetland_n_settle[1]);
    file.value(wetland_chla);
    file.value(wetland_secchi);
    file.value(wetland_no3);
    file.value(wetland_solp);
    file.value(wetland_orgn);
    file.value(wetland_orgp);
    // The two evaporation values close the file; one that ends before them gets 0.6 for both
    // below.
    file.value(pond_evap);
    file.value(wetland_evap);

    // From here on a missing record and a written 0 look the same, and both take the default.
    if (target_days < 1) target_days = 15;
    // This must precede the wetland start volume: with a share of 0 a blank volume stays 0, and so
    // do the wetland's initial masses.
    if (isproj == 2) wetland_fr = 0.0f;
    if (pond_vol > pond_pvol) pond_vol = pond_pvol;
    // Unlike the pond, which is cut to its full principal volume, the wetland drops just below its
    // normal volume: 25 against a normal 20 becomes 19.
    if (wetland_vol > wetland_nvol) wetland_vol = 0.95f * wetland_nvol;
    if (pond_chla <= 0.0f) pond_chla = 1.0f;
    if (pond_secchi <= 0.0f) pond_secchi = 1.0f;
    if (wetland_chla <= 0.0f) wetland_chla = 1.0f;
    if (wetland_secchi <= 0.0f) wetland_secchi = 1.0f;
    if (pond_evap <= 0.0f) pond_evap = 0.6f;
    if (wetland_evap <= 0.0f) wetland_evap = 0.6f;
    // Settling rates from m/year to m/day.
    for (float* rate : {&pond_p_settle[0], &pond_p_settle[1], &pond_n_settle[0], &pond_n_settle[1],
                        &wetland_p_settle[0], &wetland_p_settle[1], &wetland_n_settle[0], &wetland_n_settle[1]})
        *rate = *rate / 365.0f;
    // Initial concentrations (mg/L) to masses (kg) on volumes in 10^4 m3.
    const float pond_water = pond_vol * 10.0f;
    // 1 mg/L is 1 g/m3, so 10^4 m3 hold 10 kg. A pond volume of 5 at 2 mg/L gives 2 * 50 = 100 kg.
    pond_no3 = pond_no3 * pond_water;
    pond_solp = pond_solp * pond_water;
    pond_orgn = pond_orgn * pond_water;
    pond_orgp = pond_orgp * pond_water;
    // The derived volume serves the masses only; the wetland volume stored for the HRUs below
    // stays as read and capped, even when it is 0.
    const float wetland_water = wetland_start_volume(wetland_fr, wetland_nvol, wetland_mxvol, wetland_vol) * 10.0f;
    wetland_no3 = wetland_no3 * wetland_water;
    wetland_solp = wetland_solp * wetland_water;
    wetland_orgn = wetland_orgn * wetland_water;
    wetland_orgp = wetland_orgp * wetland_water;

    for (int k = 1; k <= hrutot(i); ++k) {
        // The subbasin's HRUs follow index nhru: with nhru at 7 and three HRUs, slots 8, 9 and 10
        // are filled.
        const int hru = nhru + k;
        // The shared current HRU moves along with the loop and is left at the subbasin's last HRU.
        ihru = hru;
        pnd_fr(hru) = pond_fr;
        pnd_psa(hru) = pond_psa;
        pnd_pvol(hru) = pond_pvol;
        pnd_esa(hru) = pond_esa;
        pnd_evol(hru) = pond_evol;
        pnd_vol(hru) = pond_vol;
        pnd_sed(hru) = pond_sed;
        pnd_nsed(hru) = pond_nsed;
        pnd_k(hru) = pond_k;
        iflod1(hru) = flood_first;
        iflod2(hru) = flood_last;
        ndtarg(hru) = target_days;
        // The stores count the two settling rates from 1, the local arrays from 0.
        psetlp(1, hru) = pond_p_settle[0];
        psetlp(2, hru) = pond_p_settle[1];
        nsetlp(1, hru) = pond_n_settle[0];
        nsetlp(2, hru) = pond_n_settle[1];
        chlap(hru) = pond_chla;
        seccip(hru) = pond_secchi;
        pnd_no3(hru) = pond_no3;
        pnd_solp(hru) = pond_solp;
        pnd_orgn(hru) = pond_orgn;
        pnd_orgp(hru) = pond_orgp;
        ipnd1(hru) = settle_first;
        ipnd2(hru) = settle_last;
        wet_fr(hru) = wetland_fr;
        wet_nsa(hru) = wetland_nsa;
        wet_nvol(hru) = wetland_nvol;
        wet_mxsa(hru) = wetland_mxsa;
        wet_mxvol(hru) = wetland_mxvol;
        wet_vol(hru) = wetland_vol;
        wet_sed(hru) = wetland_sed;
        wet_nsed(hru) = wetland_nsed;
        wet_k(hru) = wetland_k;
        psetlw(1, hru) = wetland_p_settle[0];
        psetlw(2, hru) = wetland_p_settle[1];
        nsetlw(1, hru) = wetland_n_settle[0];
        nsetlw(2, hru) = wetland_n_settle[1];
        chlaw(hru) = wetland_chla;
        secciw(hru) = wetland_secchi;
        wet_no3(hru) = wetland_no3;
        wet_solp(hru) = wetland_solp;
        wet_orgn(hru) = wetland_orgn;
        wet_orgp(hru) = wetland_orgp;
        evpnd(hru) = pond_evap;
        evwet(hru) = wetland_evap;
    }
    io::close(pnd_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readpnd_() { tavisk::readpnd(); }
