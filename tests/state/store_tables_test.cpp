// The declaration tables: what they hold, counted from their rows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "state/store_registry.hpp"

namespace {

using tavisk::store::Element;
using tavisk::store::Entry;
using tavisk::store::Kind;

// Variables that routines elsewhere use but that the store's own list lacks:
// the drainage area of each storage location, written by the set-up of the
// command list, the reservoir bacteria of the reservoir bacteria routine, and
// the two coefficients of the crop's CO2 curve that the crop reader derives,
// and the sand content of the soil read last; the start-of-day storages and
// day values of the HRU that the start of the HRU's day sets; the lateral-flow
// nitrate removed on its way to the stream, of the HRU's day and of the basin; the pond and
// wetland seepage that the groundwater step takes the next day.
const std::set<std::string> names_beyond_the_list = {
    "hyd_dakm", "res_bactp", "res_bactlp", "reswtr", "wac21", "wac22",    "sand",     "swprev",
    "snoprev",  "shallstp",  "deepstp",    "bssprev", "crk",  "vpd",      "bactlchp", "bactlchlp", "riparian_no3", "wshd_riparian_no3", "impound_seepage",
    // irrigation sources of the reaches and reservoirs
    "irr_next_hru", "irr_first_reach", "irr_first_reservoir",
    // The saved lake pesticide masses and the date checks of the point-source files.
    "orig_lkpstmass", "orig_lkspstmass", "warned_daily", "warned_hourly",
    // crop_nocurve marks the crop-database entries that give no growth curve, so
    // that a project planting one stops while a database holding one still reads.
    "crop_nocurve",
    // The water held outside the soil when the closing balances start, and the
    // withdrawals from ponds and reservoirs that they take out besides the
    // outflows.
    "wshd_held_start", "wshd_pnd_withdrawn", "wshd_pnd_sed_withdrawn", "wshd_res_withdrawn", "wshd_res_sed_withdrawn",
    // The run sums of the reach sediment and reservoir nutrient balances.
    "sed_degrun", "sed_deprun", "sed_wdrrun", "res_nsetl_run", "res_psetl_run", "res_nhin_run", "res_nhout_run",
    // The run sums of the reach nitrogen and phosphorus balances, and the
    // transmission loss of each hour of hourly routing.
    "rch_nhin_run", "rch_nhout_run", "rch_nsetl_run", "rch_psetl_run", "rch_nbed_run", "rch_pbed_run",
    "rch_nalg_run", "rch_palg_run", "rch_ntrc_run", "rch_ptrc_run", "rch_nclr_run", "rch_pclr_run",
    "rch_ntlc_run", "rch_ptlc_run", "rch_nwdr_run", "rch_pwdr_run", "rch_ntrn_run", "rch_ptrn_run", "hrttlc",
    // The support-practice factor of each kind of scheduled practice in force,
    // and the overland flow time of the strip cropping in force.
    "support_factor", "strip_overland_time"};

struct Totals {
    int variables = 0, arrays = 0, rank1 = 0, rank2 = 0, rank3 = 0, real_arrays = 0, integer_arrays = 0,
        text_arrays = 0, numeric_scalars = 0, text_scalars = 0, tables = 0;
};

Totals count(bool listed_only) {
    Totals t;
    for (const Entry& e : tavisk::store::entries()) {
        if (listed_only && names_beyond_the_list.count(e.name)) continue;
        ++t.variables;
        switch (e.kind) {
            case Kind::scalar: ++t.numeric_scalars; break;
            case Kind::text: ++t.text_scalars; break;
            case Kind::table: ++t.tables; break;
            case Kind::array:
                ++t.arrays;
                (e.rank == 1 ? t.rank1 : e.rank == 2 ? t.rank2 : t.rank3)++;
                (e.element == Element::real ? t.real_arrays : e.element == Element::integer ? t.integer_arrays
                                                                                          : t.text_arrays)++;
                break;
        }
    }
    return t;
}

TEST(StoreTables, ListedVariablesAddUpToTheTotalsOfTheirRows) {
    const Totals t = count(true);
    EXPECT_EQ(t.variables, 1456);
    EXPECT_EQ(t.arrays, 1008);
    // The unit-hydrograph carry hqdsave has one row per subbasin (rank 2),
    // where the list gives it one row for all.
    EXPECT_EQ(t.rank1, 704);
    EXPECT_EQ(t.rank2, 192);
    EXPECT_EQ(t.rank3, 112);
    // The rows give one real array more and one integer array less than the
    // summary line of the store (854 and 152).
    EXPECT_EQ(t.real_arrays, 855);
    EXPECT_EQ(t.integer_arrays, 151);
    EXPECT_EQ(t.text_arrays, 2);
    EXPECT_EQ(t.numeric_scalars, 425);
    EXPECT_EQ(t.text_scalars, 7);
    EXPECT_EQ(t.tables, 16);

    const Totals all = count(false);
    EXPECT_EQ(all.variables, 1516);
    EXPECT_EQ(all.arrays, 1050);
    EXPECT_EQ(all.numeric_scalars, 443);
    for (const std::string& name : names_beyond_the_list) EXPECT_NE(tavisk::store::find(name), nullptr) << name;
}

TEST(StoreTables, EveryNameOnceAndEveryRowWellFormed) {
    std::set<std::string> seen;
    for (const Entry& e : tavisk::store::entries()) {
        EXPECT_TRUE(seen.insert(e.name).second) << "twice: " << e.name;
        EXPECT_EQ(tavisk::store::find(e.name), &e);
        EXPECT_NE(e.object, nullptr) << e.name;
        if (e.is_array()) {
            EXPECT_GE(e.rank, 1) << e.name;
            EXPECT_LE(e.rank, 3) << e.name;
            EXPECT_NE(e.create, nullptr) << e.name;
            EXPECT_GE(e.group, 0) << e.name;
            EXPECT_LE(e.group, 18) << e.name;
        } else {
            EXPECT_EQ(e.create, nullptr) << e.name;
        }
        EXPECT_EQ(e.characters != nullptr, e.kind == Kind::text || e.kind == Kind::table) << e.name;
    }
    EXPECT_EQ(tavisk::store::find("no_such_variable"), nullptr);
    // The two text arrays are the tags of the point-source files.
    for (const char* name : {"recmonps", "reccnstps"}) {
        const Entry* e = tavisk::store::find(name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->element, Element::text);
        EXPECT_EQ(e->text_length, 10);
    }
}

TEST(StoreTables, CreationGroupsHoldTheirArraysInOrder) {
    struct Group {
        int number;
        int count;
        const char* first;
        const char* last;
    };
    // Counts without the names beyond the list (one in group 12, two in group 8,
    // three in group 9, one in group 13).
    const Group groups[] = {
        {1, 3, "ifirsthr", "values"},      {2, 4, "elevp", "ifirstt"},       {3, 9, "ifirsto", "minpdayo"},
        {4, 82, "algae", "rchyro"},        {5, 115, "ch_revap", "icolb"},    {6, 47, "conv_wt", "sol_pst"},
        {7, 3, "mo_transb", "ih_tran"},    {8, 70, "br1", "res_out"},        {9, 58, "ap_ef", "urbcn2"},
        {10, 78, "auto_wstr", "phuho"},    {11, 2, "deptil", "effmix"},      {12, 14, "icodes", "hhvaroute"},
        {13, 392, "aairr", "eo_30d"},               {14, 19, "orig_pltpst", "wtraa"}, {15, 5, "lat_pst", "wshd_pstdg"},
        {16, 54, "flocnst", "srbpstmon"},  {17, 49, "ndays", "itelyrs"},     {18, 3, "edc", "sol_totpor"},
        {0, 1, "pstflg", "pstflg"},
    };
    std::map<int, std::vector<std::string>> members;
    for (const Entry* e : tavisk::store::creation_order()) members[e->group].push_back(e->name);
    int in_steps_of_creation = 0;
    for (const Group& g : groups) {
        const std::vector<std::string>& names = members[g.number];
        std::vector<std::string> listed_names;
        for (const std::string& name : names)
            if (!names_beyond_the_list.count(name)) listed_names.push_back(name);
        const int listed = static_cast<int>(listed_names.size());
        EXPECT_EQ(listed, g.count) << "group " << g.number;
        ASSERT_FALSE(listed_names.empty());
        EXPECT_EQ(listed_names.front(), g.first) << "group " << g.number;
        EXPECT_EQ(listed_names.back(), g.last) << "group " << g.number;
        if (g.number >= 1 && g.number <= 17) in_steps_of_creation += listed;
    }
    EXPECT_EQ(in_steps_of_creation, 1004);
    EXPECT_EQ(members[18], (std::vector<std::string>{"edc", "sol_availst", "sol_totpor"}));

    // Groups follow each other in the creation order; pstflg comes last.
    const auto order = tavisk::store::creation_order();
    ASSERT_EQ(order.size(), 1050u);
    EXPECT_STREQ(order.front()->name, "ifirsthr");
    EXPECT_STREQ(order.back()->name, "pstflg");
    for (std::size_t k = 1; k + 1 < order.size(); ++k) EXPECT_LE(order[k - 1]->group, order[k]->group);
}

TEST(StoreTables, FixedCapacityTables) {
    struct Table {
        const char* name;
        int length;
        int capacity;
    };
    const Table tables[] = {
        {"snam", 16, 15000}, {"hydgrp", 1, 15000}, {"kirr", 1, 15000}, {"cpnm", 4, 5000},  {"pname", 17, 300},
        {"tillnm", 8, 550},  {"fertnm", 8, 200},   {"urbname", 4, 1000}, {"rfile", 13, 18}, {"tfile", 13, 18},
        {"title", 4, 60},    {"heds", 13, 70},     {"hedb", 13, 21},    {"hedr", 13, 42},  {"hedrsv", 13, 41},
        {"hedwtr", 13, 40},
    };
    for (const Table& t : tables) {
        const Entry* e = tavisk::store::find(t.name);
        ASSERT_NE(e, nullptr) << t.name;
        EXPECT_EQ(e->kind, Kind::table) << t.name;
        EXPECT_EQ(e->text_length, t.length) << t.name;
        EXPECT_EQ(e->capacity, t.capacity) << t.name;
        EXPECT_EQ(e->characters().size(), static_cast<std::size_t>(t.length) * t.capacity) << t.name;
    }
}

}  // namespace
