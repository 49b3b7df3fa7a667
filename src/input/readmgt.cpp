// The management file of an HRU: the land cover at the start, the curve
// number and the practice settings, and the operation schedule grouped into
// rotation years.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "input/record_layout.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/text.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_errors::stop_at_record;

namespace {

constexpr int mgt_unit = 109;

// One operation record: date, heat-unit fraction, code and nine values.
struct Operation {
    std::int32_t month = 0;
    std::int32_t day = 0;
    float hu = 0.0f;
    std::int32_t code = 0;
    std::int32_t i1 = 0;
    std::int32_t i2 = 0;
    std::int32_t i3 = 0;
    float r4 = 0.0f;
    float r5 = 0.0f;
    float r6 = 0.0f;
    float r7 = 0.0f;
    float r8 = 0.0f;
    float r9 = 0.0f;
};

// Slot counters of one rotation year. Crop and automatic-irrigation slots
// start at 1, the others at 0 (each operation adds 1 before it takes its
// slot).
struct YearCounters {
    int crop = 1;
    int auto_irrigation = 1;
    int curve_number = 0;  // plantings and harvest-and-kill operations so far
    int irrigation = 0;
    int fertiliser = 0;
    int pesticide = 0;
    int tillage = 0;
    int harvest = 0;
    int grazing = 0;
    int auto_fertiliser = 0;
    int sweeping = 0;
    int release = 0;
    int continuous_fertiliser = 0;
    int continuous_pesticide = 0;
};

// A slot beyond the extent that the counting pass gave the arrays of its kind
// is an input error: the store has no room for the operation.
void check_slot(int slot, int extent, int year, const char* kind) {
    if (slot > extent)
        stop_at_record(mgt_unit, "rotation year " + std::to_string(year) + " holds more " + kind +
                                     " than the store has room for (" + std::to_string(extent) + ")");
}

// A period of several days must last at least one day: a length of 0 or less
// would never end it.
void check_period_length(std::int32_t days, const char* columns, const char* kind) {
    if (days < 1)
        stop_at_record(mgt_unit, std::string(kind) + " lasts " + std::to_string(days) + " days (" + columns +
                                     "); it must last at least 1 day");
}

// A number that names a database record must lie within the database.
void check_record(std::int32_t number, std::int32_t last, const char* field, const char* database) {
    if (number < 1 || number > last)
        stop_at_record(mgt_unit, std::string(database) + " number " + std::to_string(number) + " (" + field +
                                     ") is not in the " + database + " database (1-" + std::to_string(last) + ")");
}

// A crop that a project plants must have the growth curves that the crop
// database could not give it.
void require_growth_curves(std::int32_t crop, const char* field) {
    if (crop_nocurve(crop) != 0)
        stop_at_record(mgt_unit, "crop " + std::to_string(crop) + " " + std::string(cpnm(crop).trimmed()) + " (" +
                                     field + ") cannot grow: its entry in the crop database (line " +
                                     std::to_string(crop_nocurve(crop)) +
                                     ") gives it no growth curve, as the warning in input.std says");
}

// A database entry as a message names it: its kind, number and name.
std::string entry_label(const char* kind, std::int32_t number, std::string_view name) {
    std::string label = std::string(kind) + " " + std::to_string(number);
    if (!name.empty()) label += " " + std::string(name);
    return label;
}

// A real value as a message shows it.
std::string number_text(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The share of a fertiliser put on the surface layer; the rest goes into the
// layer below, which a share above 1 would leave with negative amounts.
void check_surface_share(float share, const char* columns) {
    if (share > 1.0f)
        stop_at_record(mgt_unit, "the share of the fertiliser applied to the surface layer is " + number_text(share) +
                                     " (" + columns + "): it must not exceed 1");
}

// The fertiliser database splits the mineral nitrogen into ammonium and
// nitrate, and the bacteria into those in solution and those sorbed, by a
// share and its rest: a share outside 0 to 1 would put a negative amount into
// the soil. Checked where an operation names the fertiliser, so an entry that
// no schedule uses does no harm.
void check_fertiliser_shares(std::int32_t f, const char* field) {
    const struct {
        float share;
        const char* name;
    } shares[] = {{fnh3n(f), "an ammonium share of the mineral nitrogen"},
                  {bactkddb(f), "a share of the bacteria that goes into the soil solution"}};
    for (const auto& s : shares)
        if (!(0.0f <= s.share && s.share <= 1.0f))
            stop_at_record(mgt_unit, entry_label("fertiliser", f, fertnm(f).trimmed()) + " (" + field + ") has " +
                                         s.name + " of " + number_text(s.share) +
                                         " in the fertiliser database: it must lie within 0 and 1");
}

// Nitrogen expected in the yield of crop p, kg N/ha.
float expected_yield_n(std::int32_t p) {
    const float c = hvsti(p) < 1.0f ? 350.0f : 1000.0f;
    return c * cnyld(p) * bio_e(p);
}

// A tree stand growing when the run starts has no planting to give its age,
// and growth caps a stand's biomass at its age's share of the mature stand's.
// It takes the youngest age whose cap holds the biomass it is written with,
// at most the years to maturity; a stand written without biomass is mature.
// The age goes to "input.std" with the HRU.
void standing_tree_age(std::int32_t hru, std::int32_t plant) {
    const std::int32_t mature = mat_yrs(plant);
    std::int32_t age = mature;
    if (bio_ms(hru) > 0.0f)
        for (std::int32_t years = 1; years < mature; ++years)
            if (bmx_trees(plant) * (static_cast<float>(years) / static_cast<float>(mature)) >= bio_ms(hru)) {
                age = years;
                break;
            }
    curyr_mat(hru) = age;
    if (io::is_open(1))
        io::write_fmt(1,
                      "('HRU ',i6,': tree stand growing at the start, biomass ',f10.1,' kg/ha, age ',i4,' of ',i4,"
                      "' years to maturity')",
                      hru, bio_ms(hru), age, mature);
}

}  // namespace

std::int32_t jdt(const FArray<std::int32_t, 1>& numdays, std::int32_t day, std::int32_t month) {
    if (month == 0) return 0;
    // The table counts the days of a leap year; from March on one day less.
    if (month <= 2) return numdays(month) + day;
    return numdays(month) + day - 1;
}

void readmgt() {
    const int hru = ihru;
    std::int32_t start_plant = 0;

    // Header, records 1 to 30, as the layout that the count walks too.
    record_layout::Walker header(mgt_unit, record_layout::management_file());
    header.integer(2, nmgt(hru));
    header.integer(4, igro(hru));
    header.integer(5, start_plant);
    if (igro(hru) == 1) {
        check_record(start_plant, mcrdb, "the plant growing at the start", "crop");
        require_growth_curves(start_plant, "the plant growing at the start");
    }
    header.real(6, laiday(hru));
    header.real(7, bio_ms(hru));
    header.real(8, phu_plt(1, 1, hru));
    header.real(10, biomix(hru));
    // A mixing efficiency is the share of each pool that the mixing moves:
    // more than all of it would leave layers, and the soil bacteria, with
    // negative amounts.
    if (biomix(hru) > 1.0f)
        stop_at_record(mgt_unit, "the biological mixing efficiency BIOMIX is " + number_text(biomix(hru)) +
                                     ": it must not exceed 1");
    header.real(11, cn2(hru));
    header.real(12, usle_p(hru));
    header.real(13, bio_min(hru));
    header.real(14, filterw(hru));
    header.integer(16, iurban(hru));
    header.integer(17, urblu(hru));
    if (iurban(hru) == 2 && urblu(hru) < 1) urblu(hru) = 1;
    if (iurban(hru) > 0) {
        // The curve-number blend below reads the urban type's row; a row that
        // the database never filled has no impervious fraction (the reader
        // gives every stored row at least 0.05).
        const std::int32_t type = urblu(hru);
        if (type < 1 || type > mudb || fimp(type) <= 0.0f)
            stop_at_record(mgt_unit, "urban land type " + std::to_string(type) +
                                         " is not in the urban database (urban code " + std::to_string(iurban(hru)) +
                                         ")");
    }
    header.integer(19, irrsc(hru));
    header.integer(20, irrno(hru));
    header.real(21, flowmin(hru));
    header.real(22, divmax(hru));
    header.real(23, flowfr(hru));
    header.real(25, ddrain(hru));
    header.real(26, tdrain(hru));
    header.real(27, gdrain(hru));
    header.integer(29, nrot(hru));
    if (nrot(hru) + 1 > mnr)
        stop_at_record(mgt_unit, std::to_string(nrot(hru)) + " rotation years do not fit the store (room for " +
                                     std::to_string(mnr - 1) + ")");
    header.pass_all();

    // A pothole impounds its water when each rotation year begins.
    if (ipot(hru) == hru)
        for (int year = 1; year <= nrot(hru); ++year) imp_trig(year, 1, hru) = 0;

    if (cn2(hru) <= 35.0f) cn2(hru) = 35.0f;
    if (cn2(hru) >= 98.0f) cn2(hru) = 98.0f;
    if (usle_p(hru) <= 0.0f) usle_p(hru) = 0.0f;
    if (usle_p(hru) >= 1.0f) usle_p(hru) = 1.0f;
    if (biomix(hru) <= 0.0f) biomix(hru) = 0.2f;
    if (irrsc(hru) < 1) irrsc(hru) = 5;
    if (irrno(hru) < 1) irrno(hru) = hru;
    if (flowfr(hru) <= 0.0f) flowfr(hru) = 1.0f;
    if (ddrain(hru) > 0.001f) {
        if (tdrain(hru) <= 0.001f) tdrain(hru) = 24.0f;
        if (gdrain(hru) <= 0.001f) gdrain(hru) = 96.0f;
    }

    std::int32_t latest_crop = 0;
    bool growing = false;
    int harvests = 1;  // h: harvest-and-kill count of the year
    if (igro(hru) == 1) {
        idplt(1, 1, hru) = start_plant;
        idplt(1, 2, hru) = start_plant;
        phuacc(hru) = 0.1f;
        tnylda(1, 1, hru) = expected_yield_n(start_plant);
        latest_crop = start_plant;
        growing = true;
        harvests = 0;
        if (idc(start_plant) == 7 && mat_yrs(start_plant) >= 1) standing_tree_age(hru, start_plant);
    }

    // Urban curve number: the impervious share pulls the curve number towards
    // that of the impervious area; below 30 % imperviousness only the directly
    // connected part counts fully.
    if (iurban(hru) > 0) {
        const float f = fimp(urblu(hru));
        const float fc = fcimp(urblu(hru));
        const float u = urbcn2(urblu(hru));
        if (f >= 0.3f)
            cn2(hru) = cn2(hru) + (u - cn2(hru)) * f;
        else
            cn2(hru) = cn2(hru) + (u - cn2(hru)) * f * (1.0f - (f - fc) / (2.0f * f));
    }

    // Edge-of-field filter strip: bacteria reduction and trapping efficiency.
    if (filterw(hru) > 0.0f) {
        const float width = filterw(hru);
        fsred(hru) = std::fmin(std::fmax(1.0f - (4.5f * width + 12.0f) / 100.0f, 0.0f), 1.0f);
        trapeff(hru) = std::fmin(std::fmax(0.367f * std::pow(width, 0.2967f), 0.0f), 1.0f);
    } else {
        fsred(hru) = 1.0f;
        trapeff(hru) = 0.0f;
    }

    if (nrot(hru) < 1) {
        io::close(mgt_unit);
        return;
    }

    // Curve numbers: the plantings and harvest-and-kill operations of a year
    // fill slots 1, 2, ... of `cnop` in file order, which the land phase reads
    // through `icnop`; the tillage operations fill slots mapp + 1, mapp + 2,
    // ..., which it reads at mapp + `ntil`. Two sequences in one array keep
    // each reader on the curve number written for it.
    int year = 1;
    YearCounters count;
    const int crop_extent = idplt.extent(2);
    const int app_extent = mapp;
    // The next curve number of the plantings and harvest-and-kill operations.
    const auto add_curve_number = [&](float cn) {
        const int cn_slot = ++count.curve_number;
        check_slot(cn_slot, app_extent, year, "plantings and harvest-and-kill operations");
        cnop(year, cn_slot, hru) = cn;
    };
    for (;;) {
        Operation op;
        io::read_fmt(mgt_unit, "(1x,i2,1x,i2,1x,f8.3,1x,i2,1x,i4,1x,i3,1x,i2,1x,f12.5,1x,f6.2,1x,f11.5,1x,f4.2,1x,f6.2,1x,f5.2)",
                     op.month, op.day, op.hu, op.code, op.i1, op.i2, op.i3, op.r4, op.r5, op.r6, op.r7, op.r8, op.r9);
        if (op.code < 0 || op.code > 15) continue;
        if ((op.code == 3 || op.code == 11) && op.i1 < 1) continue;

        if (op.code == 0) {
            // End of the rotation year: the crop planted last is the one that
            // may still grow when the next year begins.
            idplt(year + 1, 1, hru) = latest_crop;
            if (idplt(year, 1, hru) == 0) idplt(year, 1, hru) = latest_crop;
            if (phu_plt(year, 1, hru) == 0.0f) phu_plt(year, 1, hru) = phu_plt(year, 2, hru);
            if (year == nrot(hru)) break;
            ++year;
            count = YearCounters();
            harvests = growing ? 0 : 1;
            continue;
        }

        if (op.month < 0 || op.month > 12)
            stop_at_record(mgt_unit, "month " + std::to_string(op.month) + " in columns 2-3 is not 0 to 12");
        const std::int32_t date = jdt(ndays, op.day, op.month);
        const bool has_hu = op.hu > 0.0f;

        switch (op.code) {
        case 1: {  // planting
            const int n = ++count.crop;
            check_slot(n + 1, crop_extent, year, "plantings");
            check_record(op.i1, mcrdb, "columns 20-23", "crop");
            require_growth_curves(op.i1, "columns 20-23");
            iplant(year, n, hru) = date;
            if (has_hu) phup(year, n, hru) = op.hu > 0.5f ? 0.15f : op.hu;
            float heat_units = op.r4;
            if (heat_units < 700.0f) heat_units = 1700.0f;
            if (heat_units > 5000.0f) heat_units = 5000.0f;
            idplt(year, n, hru) = op.i1;
            phu_plt(year, n, hru) = heat_units;
            lai_init(year, n, hru) = op.r5;
            bio_init(year, n, hru) = op.r6;
            hi_targ(year, n, hru) = op.r7;
            bio_targ(year, n, hru) = op.r8 * 1000.0f;
            curyr_mat(hru) = op.i3;
            // Until a later planting of the year replaces them, the next crop
            // slot holds the same plant.
            idplt(year, n + 1, hru) = op.i1;
            phu_plt(year, n + 1, hru) = heat_units;
            tnylda(year, n, hru) = expected_yield_n(op.i1);
            add_curve_number(op.r9);
            latest_crop = op.i1;
            growing = true;
            break;
        }
        case 2: {  // irrigation
            const int n = ++count.irrigation;
            check_slot(n, app_extent, year, "irrigations");
            iir(year, n, hru) = date;
            if (has_hu) phuirr(year, n, hru) = op.hu;
            irr_amt(year, n, hru) = op.r4;
            irr_salt(year, n, hru) = op.r5;
            irr_efm(year, n, hru) = op.r6 < 0.000001f ? 1.0f : op.r6;
            kirr(hru) = "x";
            break;
        }
        case 3: {  // fertiliser application
            const int n = ++count.fertiliser;
            check_slot(n, app_extent, year, "fertiliser applications");
            check_record(op.i1, mfdb, "columns 20-23", "fertiliser");
            check_fertiliser_shares(op.i1, "columns 20-23");
            ifert(year, n, hru) = date;
            if (has_hu) phun(year, n, hru) = op.hu;
            ifrttyp(year, n, hru) = op.i1;
            frt_kg(year, n, hru) = op.r4;
            check_surface_share(op.r5, "columns 45-50");
            frt_surface(year, n, hru) = op.r5 <= 0.000001f ? 0.2f : op.r5;
            break;
        }
        case 4: {  // pesticide application
            const int n = ++count.pesticide;
            check_slot(n, app_extent, year, "pesticide applications");
            register_pesticide(mgt_unit, op.i1, "columns 20-23");
            ipst(year, n, hru) = date;
            if (has_hu) phupst(year, n, hru) = op.hu;
            ipest(year, n, hru) = op.i1;
            pst_kg(year, n, hru) = op.r4;
            pst_dep(year, n, hru) = op.r5;
            hrupest(hru) = 1;
            break;
        }
        case 5: {  // harvest and kill, in the crop slot of the latest planting
            const int n = count.crop;
            check_slot(n + 1, crop_extent, year, "harvest-and-kill operations");
            check_slot(harvests + 1, crop_extent, year, "harvest-and-kill operations");
            ihv(year, n, hru) = date;
            if (has_hu) {
                phuh(year, n, hru) = op.hu;
                phuh(year, n + 1, hru) = op.hu;
            }
            add_curve_number(op.r4);
            if (harvests >= 1 && ihv(year, harvests, hru) <= 0)
                ihv(year, harvests, hru) = ihv(year, harvests + 1, hru);
            ++harvests;
            growing = false;
            break;
        }
        case 6: {  // tillage: its curve numbers have their own sequence, after the first mapp slots
            const int n = ++count.tillage;
            check_slot(n, app_extent, year, "tillage operations");
            check_record(op.i1, mtil, "columns 20-23", "tillage");
            // The implement mixes this share of each pool of its depth.
            if (!(0.0f <= effmix(op.i1) && effmix(op.i1) <= 1.0f))
                stop_at_record(mgt_unit, entry_label("tillage implement", op.i1, tillnm(op.i1).trimmed()) +
                                             " (columns 20-23) has a mixing "
                                             "efficiency of " + number_text(effmix(op.i1)) +
                                             " in the tillage database: it must lie within 0 and 1");
            iop(year, n, hru) = date;
            if (has_hu) phut(year, n, hru) = op.hu;
            idtill(year, n, hru) = op.i1;
            cnop(year, app_extent + n, hru) = op.r4;
            break;
        }
        case 7: {  // harvest only
            const int n = ++count.harvest;
            check_slot(n, ihvo.extent(2), year, "harvest-only operations");
            ihvo(year, n, hru) = date;
            if (has_hu) phuho(year, n, hru) = op.hu;
            ihv_gbm(year, n, hru) = op.i2;
            harveff(year, n, hru) = op.r4 <= 0.0f ? 1.0f : op.r4;
            hi_ovr(year, n, hru) = op.r5;
            break;
        }
        case 8: {  // kill, in the crop slot of the latest planting
            const int n = count.crop;
            ikill(year, n, hru) = date;
            if (has_hu) phuk(year, n, hru) = op.hu;
            growing = false;
            break;
        }
        case 9: {  // grazing
            const int n = ++count.grazing;
            check_slot(n, igraz.extent(2), year, "grazing operations");
            const float manure = op.r6 <= 0.0f ? 0.95f * op.r4 : op.r6;
            if (manure > 0.0f) {
                check_record(op.i2, mfdb, "columns 25-27", "fertiliser");
                check_fertiliser_shares(op.i2, "columns 25-27");
            }
            check_period_length(op.i1, "columns 20-23", "grazing");
            igraz(year, n, hru) = date;
            if (has_hu) phug(year, n, hru) = op.hu;
            grz_days(year, n, hru) = op.i1;
            manure_id(year, n, hru) = op.i2;
            bio_eat(year, n, hru) = op.r4;
            bio_trmp(year, n, hru) = op.r5;
            manure_kg(year, n, hru) = manure;
            if (bio_min(hru) <= 0.0001f) bio_min(hru) = 3000.0f;
            break;
        }
        case 10: {  // automatic irrigation: its setting is in force from the next slot
            const int n = count.auto_irrigation;
            check_slot(n + 1, app_extent, year, "automatic irrigation operations");
            // Only this share of the water withdrawn reaches the field; a
            // negative one has no meaning (0 stands for a blank field).
            if (op.r5 < 0.0f)
                stop_at_record(mgt_unit, "irrigation efficiency " + std::to_string(op.r5) +
                                             " (columns 45-50) is negative; give a fraction above 0");
            iairr(year, n, hru) = date;
            if (has_hu) phuai(year, n, hru) = op.hu;
            wstrs_id(year, n + 1, hru) = op.i1 < 1 ? 1 : op.i1;
            auto_wstr(year, n + 1, hru) = op.r4;
            irr_eff(year, n + 1, hru) = !(op.r5 <= 1.0f) || op.r5 == 0.0f ? 1.0f : op.r5;
            ++count.auto_irrigation;
            kirr(hru) = "x";
            break;
        }
        case 11: {  // automatic fertilisation: one setting per HRU
            const int n = ++count.auto_fertiliser;
            check_slot(n, app_extent, year, "automatic fertilisation operations");
            check_record(op.i1, mfdb, "columns 20-23", "fertiliser");
            check_fertiliser_shares(op.i1, "columns 20-23");
            iafer(year, n, hru) = date;
            if (has_hu) phuaf(year, n, hru) = op.hu;
            iafrttyp(hru) = op.i1;
            auto_nstrs(hru) = op.r4;
            auto_napp(hru) = op.r5 <= 0.0f ? 200.0f : op.r5;
            auto_nyr(hru) = op.r6 <= 0.0f ? 300.0f : op.r6;
            auto_eff(hru) = op.r7 <= 0.0f ? 1.3f : op.r7;
            check_surface_share(op.r8, "columns 69-74");
            afrt_surface(hru) = op.r8 <= 0.000001f ? 0.2f : op.r8;
            break;
        }
        case 12: {  // street sweeping
            const int n = ++count.sweeping;
            check_slot(n, app_extent, year, "street sweepings");
            isweep(year, n, hru) = date;
            if (has_hu) phusw(year, n, hru) = op.hu;
            sweepeff(year, n, hru) = op.r4;
            fr_curb(year, n, hru) = op.r5 <= 0.0f ? 1.0f : op.r5;
            break;
        }
        case 13: {  // pothole release or impoundment: the new state holds from the next slot
            const int n = ++count.release;
            check_slot(n + 1, app_extent, year, "release and impound operations");
            irelease(year, n, hru) = date;
            if (has_hu) phuimp(year, n, hru) = op.hu;
            // Only a pothole HRU impounds; any other HRU keeps its surface
            // processes and ignores the setting.
            if (ipot(hru) == hru) imp_trig(year, n + 1, hru) = op.i1;
            break;
        }
        case 14: {  // continuous fertilisation
            const int n = ++count.continuous_fertiliser;
            check_slot(n, app_extent, year, "continuous fertilisations");
            check_record(op.i2, mfdb, "columns 25-27", "fertiliser");
            check_fertiliser_shares(op.i2, "columns 25-27");
            check_period_length(op.i1, "columns 20-23", "continuous fertilisation");
            icfert(year, n, hru) = date;
            if (has_hu) phucf(year, n, hru) = op.hu;
            fert_days(year, n, hru) = op.i1;
            cfrt_id(year, n, hru) = op.i2;
            ifrt_freq(year, n, hru) = op.i3 < 1 ? 1 : op.i3;
            cfrt_kg(year, n, hru) = op.r4;
            break;
        }
        case 15: {  // continuous pesticide application
            const int n = ++count.continuous_pesticide;
            check_slot(n, app_extent, year, "continuous pesticide applications");
            register_pesticide(mgt_unit, op.i1, "columns 20-23");
            check_period_length(op.i2, "columns 25-27", "continuous pesticide application");
            icpest(year, n, hru) = date;
            if (has_hu) phucp(year, n, hru) = op.hu;
            cpst_id(year, n, hru) = op.i1;
            pest_days(year, n, hru) = op.i2;
            ipst_freq(year, n, hru) = op.i3 < 1 ? 1 : op.i3;
            cpst_kg(year, n, hru) = op.r4;
            break;
        }
        default:
            break;
        }
    }

    // The rotation wraps: year 1 begins with the crop planted last.
    idplt(1, 1, hru) = latest_crop;
    for (int y = 2; y <= nrot(hru); ++y) {
        if (idplt(y, 1, hru) == 0) idplt(y, 1, hru) = idplt(y - 1, 1, hru);
        if (tnylda(y, 2, hru) == 0.0f) tnylda(y, 2, hru) = tnylda(y - 1, 2, hru);
        if (tnylda(y, 1, hru) == 0.0f) tnylda(y, 1, hru) = tnylda(y, 2, hru);
    }
    io::close(mgt_unit);
}

void warn_of_missing_irrigation_sources() {
    constexpr int input_summary_unit = 1;  // "input.std"
    constexpr std::int32_t reach_source = 1, reservoir_source = 2;
    constexpr std::int32_t route_command = 2, reservoir_command = 3;
    if (!io::is_open(input_summary_unit) || !icodes.allocated()) return;
    for (std::int32_t j = 1; j <= nhru; ++j) {
        // Only an HRU that schedules or automates irrigation draws on its source.
        if (!(kirr(j) == "x")) continue;
        const std::int32_t source = irrsc(j);
        if (source != reach_source && source != reservoir_source) continue;
        const std::int32_t command = source == reach_source ? route_command : reservoir_command;
        bool held = false;
        for (std::int32_t k = 1; k <= icodes.extent(1) && icodes(k) > 0 && !held; ++k)
            held = icodes(k) == command && inum1s(k) == irrno(j);
        if (held) continue;
        const char* kind = source == reach_source ? "reach " : "reservoir ";
        const char* commands = source == reach_source ? "route" : "reservoir";
        io::write_fmt(input_summary_unit, "(a)",
                      "WARNING: HRU " + std::to_string(j) + " irrigates from " + kind + std::to_string(irrno(j)) +
                          " (IRRSC " + std::to_string(source) + ", IRRNO " + std::to_string(irrno(j)) +
                          " of its management file), which no " + commands +
                          " command of the configuration holds: the HRU receives no irrigation water");
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readmgt_() { tavisk::readmgt(); }

// The table has 13 entries; a month outside 1 to 13 has no date.
extern "C" TAVISK_EXPORT std::int32_t jdt_(std::int32_t* numdays, std::int32_t* day, std::int32_t* month) {
    if (*month < 1 || *month > 13) return 0;
    if (*month <= 2) return numdays[*month - 1] + *day;
    return numdays[*month - 1] + *day - 1;
}
