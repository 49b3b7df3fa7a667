// The title blocks and heading lines of the table files, the column maps
// "hru.dat", "sub.dat", "rch.dat" and "rsv.dat", and the heading of the
// pesticide table. Every file here is opened by the master-file reader.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/output.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace {

constexpr int hru_unit = 3;
constexpr int pond_unit = 4;
constexpr int reach_unit = 7;
constexpr int reservoir_unit = 8;
constexpr int reach_map_unit = 11;
constexpr int hru_map_unit = 12;
constexpr int subbasin_map_unit = 13;
constexpr int reservoir_map_unit = 14;
constexpr int reach2_unit = 20;
constexpr int hru2_unit = 21;
constexpr int reservoir2_unit = 22;
constexpr int pesticide_unit = 9995;
constexpr int subbasin_unit = 9996;

// The reservoir map lists the first 18 reservoir values (volume to the
// nitrate concentration).
constexpr int reservoir_map_lines = 18;

constexpr std::string_view hru_heading = "(//'LULC HRU      GIS  SUB  MGT  MON','   AREAkm2',70(a10))";
constexpr std::string_view subbasin_heading = "(//6x,' SUB      GIS  MON   AREAkm2',21(a10))";
constexpr std::string_view reach_heading = "(//7x,'RCH      GIS   MON     AREAkm2',54a12)";
constexpr std::string_view reservoir_heading = "(//6x,'     RES  MON',41a12)";
constexpr std::string_view map_line = "(a12,12x,i4,4x,i4)";

// Heading k of a table: right-aligned in `width` characters, blanks after it
// up to the 13 stored characters.
template <int Capacity, std::size_t Count>
void fill_headings(TextTable<13, Capacity>& table, const std::array<std::string_view, Count>& names, std::size_t width) {
    for (std::size_t k = 0; k < Count; ++k) {
        const std::string_view name = names[k];
        std::string field(width - name.size(), ' ');
        field += name;
        table(static_cast<int>(k + 1)) = field;
    }
}

constexpr std::array<std::string_view, 70> hru_names = {
    "PRECIPmm",   "SNOFALLmm",  "SNOMELTmm",  "IRRmm",      "PETmm",      "ETmm",       "SW_INITmm",
    "SW_ENDmm",   "PERCmm",     "GW_RCHGmm",  "DA_RCHGmm",  "REVAPmm",    "SA_IRRmm",   "DA_IRRmm",
    "SA_STmm",    "DA_STmm",    "SURQ_GENmm", "SURQ_CNTmm", "TLOSSmm",    "LATQmm",     "GW_Qmm",
    "WYLDmm",     "DAILYCN",    "TMP_AVdgC",  "TMP_MXdgC",  "TMP_MNdgC",  "SOL_TMPdgC", "SOLARMJ/m2",
    "SYLDt/ha",   "USLEt/ha",   "N_APPkg/ha", "P_APPkg/ha", "NAUTOkg/ha", "PAUTOkg/ha", "NGRZkg/ha",
    "PGRZkg/ha",  "NCFRTkg/ha", "PCFRTkg/ha", "NRAINkg/ha", "NFIXkg/ha",  "F-MNkg/ha",  "A-MNkg/ha",
    "A-SNkg/ha",  "F-MPkg/ha",  "AO-LPkg/ha", "L-APkg/ha",  "A-SPkg/ha",  "DNITkg/ha",  "NUPkg/ha",
    "PUPkg/ha",   "ORGNkg/ha",  "ORGPkg/ha",  "SEDPkg/ha",  "NSURQkg/ha", "NLATQkg/ha", "NO3Lkg/ha",
    "NO3GWkg/ha", "SOLPkg/ha",  "P_GWkg/ha",  "W_STRS",     "TMP_STRS",   "N_STRS",     "P_STRS",
    "BIOMt/ha",   "LAI",        "YLDt/ha",    "BACTPct",    "BACTLPct",   "WTAB CLIm",  "WTAB SOLm"};

constexpr std::array<std::string_view, 21> subbasin_names = {
    "PRECIPmm",  "SNOMELTmm",  "PETmm",      "ETmm",       "SWmm",       "PERCmm",     "SURQmm",
    "GW_Qmm",    "WYLDmm",     "SYLDt/ha",   "ORGNkg/ha",  "ORGPkg/ha",  "NSURQkg/ha", "SOLPkg/ha",
    "SEDPkg/ha", "LAT Q(mm)",  "LATNO3kg/h", "GWNO3kg/ha", "CHOLAmic/L", "CBODU mg/L", "DOXQ mg/L"};

constexpr std::array<std::string_view, 42> reach_names = {
    "FLOW_INcms",   "FLOW_OUTcms",  "EVAPcms",      "TLOSScms",     "SED_INtons",   "SED_OUTtons",
    "SEDCONCmg/kg", "ORGN_INkg",    "ORGN_OUTkg",   "ORGP_INkg",    "ORGP_OUTkg",   "NO3_INkg",
    "NO3_OUTkg",    "NH4_INkg",     "NH4_OUTkg",    "NO2_INkg",     "NO2_OUTkg",    "MINP_INkg",
    "MINP_OUTkg",   "CHLA_INkg",    "CHLA_OUTkg",   "CBOD_INkg",    "CBOD_OUTkg",   "DISOX_INkg",
    "DISOX_OUTkg",  "SOLPST_INmg",  "SOLPST_OUTmg", "SORPST_INmg",  "SORPST_OUTmg", "REACTPSTmg",
    "VOLPSTmg",     "SETTLPSTmg",   "RESUSP_PSTmg", "DIFFUSEPSTmg", "REACBEDPSTmg", "BURYPSTmg",
    "BED_PSTmg",    "BACTP_OUTct",  "BACTLP_OUTct", "CMETAL#1kg",   "CMETAL#2kg",   "CMETAL#3kg"};

constexpr std::array<std::string_view, 41> reservoir_names = {
    "VOLUMEm3",     "FLOW_INcms",   "FLOW_OUTcms",  "PRECIPm3",     "EVAPm3",       "SEEPAGEm3",
    "SED_INtons",   "SED_OUTtons",  "SED_CONCppm",  "ORGN_INkg",    "ORGN_OUTkg",   "RES_ORGNppm",
    "ORGP_INkg",    "ORGP_OUTkg",   "RES_ORGPppm",  "NO3_INkg",     "NO3_OUTkg",    "RES_NO3ppm",
    "NO2_INkg",     "NO2_OUTkg",    "RES_NO2ppm",   "NH3_INkg",     "NH3_OUTkg",    "RES_NH3ppm",
    "MINP_INkg",    "MINP_OUTkg",   "RES_MINPppm",  "CHLA_INkg",    "CHLA_OUTkg",   "SECCHIDEPTHm",
    "PEST_INmg",    "REACTPSTmg",   "VOLPSTmg",     "SETTLPSTmg",   "RESUSP_PSTmg", "DIFFUSEPSTmg",
    "REACBEDPSTmg", "BURYPSTmg",    "PEST_OUTmg",   "PSTCNCWmg/m3", "PSTCNCBmg/m3"};

constexpr std::array<std::string_view, 40> pond_names = {
    "PNDPCPmm",   "PND_INmm",   "PSED_It/ha", "PNDEVPmm",   "PNDSEPmm",   "PND_OUTmm",  "PSED_Ot/ha",
    "PNDVOLm^3",  "PNDORGNppm", "PNDNO3ppm",  "PNDORGPppm", "PNDMINPppm", "PNDCHLAppm", "PNDSECIm",
    "WETPCPmm",   "WET_INmm",   "WSED_It/ha", "WETEVPmm",   "WETSEPmm",   "WET_OUTmm",  "WSED_Ot/ha",
    "WETVOLm^3",  "WETORGNppm", "WETNO3ppm",  "WETORGPppm", "WETMINPppm", "WETCHLAppm", "WETSECIm",
    "POTPCPmm",   "POT_INmm",   "OSED_It/ha", "POTEVPmm",   "POTSEPmm",   "POT_OUTmm",  "OSED_Ot/ha",
    "POTVOLm^3",  "POT_SAha",   "HRU_SURQmm", "PLANT_ETmm", "SOIL_ETmm"};

// A heading line: the fixed part of the format, then the headings of the
// given codes in order.
template <int Capacity>
void write_heading(int unit, std::string_view format, const TextTable<13, Capacity>& table,
                   std::span<const std::int32_t> codes) {
    std::array<io::Item, 70> items{};
    std::size_t n = 0;
    for (const std::int32_t code : codes) items[n++] = io::item(table(code));
    io::write_format_items(unit, format, std::span<const io::Item>(items.data(), n));
}

// Every entry of a table, in table order.
template <int Capacity>
void write_whole_heading(int unit, std::string_view format, const TextTable<13, Capacity>& table, int entries) {
    std::array<std::int32_t, 70> codes{};
    for (int k = 1; k <= entries; ++k) codes[static_cast<std::size_t>(k - 1)] = k;
    write_heading(unit, format, table, std::span<const std::int32_t>(codes.data(), static_cast<std::size_t>(entries)));
}

template <int Capacity>
void write_map(int unit, const TextTable<13, Capacity>& table, const FArray<std::int32_t, 1>& columns,
               std::span<const std::int32_t> codes, std::int32_t width) {
    for (const std::int32_t code : codes) io::write_fmt(unit, map_line, table(code), columns(code), width);
    io::close(unit);
}

// The title block and heading line of a table file, and again in the file
// of the second scenario (second_unit) when project option 1 runs two.
template <class Heading>
void start_table(int unit, int second_unit, const Heading& heading) {
    output::write_title_block(unit);
    heading(unit);
    if (isproj == 1) {
        output::write_title_block(second_unit);
        heading(second_unit);
    }
}

std::span<const std::int32_t> codes_of(const output::SelectedCodes& selected) {
    return std::span<const std::int32_t>(selected.code.data(), static_cast<std::size_t>(selected.count));
}

void write_pesticide_heading() {
    output::write_title_block(pesticide_unit);
    io::write_fmt(pesticide_unit, "(\"Pesticide loadings to main channel by HRU\",/)");

    // Each pesticide heads two columns, its soluble and its sorbed load.
    const int pesticides = npmx > 0 ? npmx : 0;
    std::vector<io::Item> numbers;
    std::vector<io::Item> names;
    std::vector<io::Item> loads;
    numbers.reserve(static_cast<std::size_t>(2 * pesticides));
    names.reserve(static_cast<std::size_t>(2 * pesticides));
    loads.reserve(static_cast<std::size_t>(pesticides));
    static constexpr std::string_view load_pair = "SOLUBLE mg       SORBED mg";
    for (int k = 1; k <= pesticides; ++k) {
        const std::int32_t& number = npno(k);
        numbers.push_back(io::item(number));
        numbers.push_back(io::item(number));
        names.push_back(io::item(pname(number)));
        names.push_back(io::item(pname(number)));
        loads.push_back(io::item(load_pair));
    }
    io::write_format_items(pesticide_unit, "(\"Pesticide #\",250(13x,i3,1x))", numbers);
    io::write_format_items(pesticide_unit, "(\"Pesticide name:      \",250(a16,1x))", names);
    io::write_format_items(pesticide_unit, "(2x,'HRU YEAR MON',7x,125(a26,8x))", loads);
}

}  // namespace

namespace output {

void write_title_block(int unit) {
    io::write_fmt(unit, "('1',/t5,a80,t105,2(i2,'/'),i4,5x,2(i2,':'),i2)", prog, values(2), values(3), values(1),
                  values(5), values(6), values(7));
    io::write_fmt(unit, "(/(t5,20a4))", title.entries());
}

void write_plain_title(int unit) {
    io::write_fmt(unit, "('1',/t5,a80,t105,2(a2,'/'),a2,5x,2(i2,':'),i2)", prog);
    io::write_fmt(unit, "(/(t5,20a4))", title.entries());
}

int report_unit() {
    if (iscen == 1) return 2;
    if (isproj == 1) return 19;
    return 0;
}

}  // namespace output

void header() {
    fill_headings(heds, hru_names, 10);
    fill_headings(hedb, subbasin_names, 10);
    fill_headings(hedr, reach_names, 12);
    fill_headings(hedrsv, reservoir_names, 12);
    fill_headings(hedwtr, pond_names, 10);

    // The first column of each heading of a full HRU heading line; the
    // values of an HRU row stand one column to the right of their heading.
    for (int k = 1; k <= 70; ++k) icols(k) = 43 + 10 * (k - 1);

    // The first column of each value of a full subbasin row: 18 fixed fields
    // of 10 from column 35, then a blank before the exponent field of value
    // 19 (216 to 225), then values 20 and 21.
    for (int k = 1; k <= 18; ++k) icolb(k) = 35 + 10 * (k - 1);
    icolb(19) = 216;
    icolb(20) = 226;
    icolb(21) = 236;

    // The first column of each value of a full reach row: 12 wide from
    // column 38, value 42 in 530 to 541. Items 43 to 54 of the reach record
    // are not columns of the table (sediment classes and work values): no
    // column.
    for (int k = 1; k <= 42; ++k) icolr(k) = 38 + 12 * (k - 1);
    for (int k = 43; k <= icolr.extent(1); ++k) icolr(k) = 0;

    // A reservoir row has its first value in columns 20 to 31, every value
    // 12 wide.
    for (int k = 1; k <= 41; ++k) icolrsv(k) = 20 + 12 * (k - 1);
}

void headout() {
    header();

    const output::SelectedCodes hru_codes = output::selected_codes(ipdvas, itots);
    const output::SelectedCodes subbasin_codes = output::selected_codes(ipdvab, itotb);
    const output::SelectedCodes reach_codes = output::selected_codes(ipdvar, itotr);

    start_table(hru_unit, hru2_unit, [&](int unit) { write_heading(unit, hru_heading, heds, codes_of(hru_codes)); });
    write_map(hru_map_unit, heds, icols, codes_of(hru_codes), 10);

    output::write_title_block(subbasin_unit);
    write_heading(subbasin_unit, subbasin_heading, hedb, codes_of(subbasin_codes));
    write_map(subbasin_map_unit, hedb, icolb, codes_of(subbasin_codes), 10);

    start_table(reach_unit, reach2_unit,
                [&](int unit) { write_heading(unit, reach_heading, hedr, codes_of(reach_codes)); });
    write_map(reach_map_unit, hedr, icolr, codes_of(reach_codes), 12);

    start_table(reservoir_unit, reservoir2_unit,
                [](int unit) { write_whole_heading(unit, reservoir_heading, hedrsv, 41); });
    std::array<std::int32_t, reservoir_map_lines> reservoir_codes{};
    for (int k = 1; k <= reservoir_map_lines; ++k) reservoir_codes[static_cast<std::size_t>(k - 1)] = k;
    write_map(reservoir_map_unit, hedrsv, icolrsv, reservoir_codes, 12);

    output::write_title_block(pond_unit);
    write_whole_heading(pond_unit, hru_heading, hedwtr, 40);

    if (iprp != 0) write_pesticide_heading();
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void header_() { tavisk::header(); }
extern "C" TAVISK_EXPORT void headout_() { tavisk::headout(); }
