// The watershed configuration: the ordered list of commands that each day
// runs the land phase of the subbasins and routes water and loads through
// the reaches and reservoirs. Each command that names a file has it read
// here, or opened for the routing command that reads it day by day.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "input/checked_records.hpp"
#include "input/config_line.hpp"
#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "routing/routing.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace {

constexpr int fig_unit = 102;
constexpr int input_summary_unit = 1;  // "input.std"
constexpr int subbasin_unit = 101;
constexpr int reach_unit = 103;
constexpr int stream_quality_unit = 104;
constexpr int reservoir_unit = 105;
constexpr int lake_quality_unit = 106;
constexpr int monthly_unit = 107;
constexpr int yearly_unit = 108;
constexpr int constant_unit = 109;

// Unit families of the files that stay open, by the command's file number n.
constexpr int save_base = 40;
constexpr int orve_base = 112;
constexpr int hourly_base = 200;
constexpr int daily_base = 555;
constexpr int output_point_base = 8000;
constexpr int observed_base = 9000;

// File numbers that have a file; other numbers read their line and are passed over.
constexpr int last_save_file = 10;
constexpr int last_concentration_file = 50;
constexpr int last_output_point = 70;
// Slots of the transfer settings.
constexpr int transfer_slots = 100;

using config_line::Command;
using input_errors::stop_at_record;

// Files that every run writes, or that the analysis methods read and write
// under their own names: no save command may write into one of them.
constexpr const char* run_files[] = {
    "stdio.out",   "input.std",   "output.std",  "output.hru",  "output.wtr",  "output.pst", "output.sub",
    "output.rch",  "output.rsv",  "output.sed",  "hourq.out",   "rch.dat",     "hru.dat",    "sub.dat",
    "rsv.dat",     "hyd.out",     "chan.deg",    "temp",        "kolv.qst",    "soilst.out", "tempvel.out",
    "output2.std", "output2.rch", "output2.hru", "output2.rsv", "output.sol",  "tavisk.lock"};
constexpr const char* analysis_files[] = {
    "changepar.dat", "objmet.dat",   "responsmet.dat", "sensin.dat",      "goodpar.out",   "SGgoodpar.out",
    "batchobjf.out", "batchpar.out", "batchrespons.out", "lathyppar.out", "maxval.out",    "minval.out",
    "oatpar.out",    "objf.out",     "respons.out",    "sensobjf.out",    "sensout.out",   "senspar.out",
    "sensrespons.out", "sensresult.out", "vaores.dat"};

bool is_run_file(const std::string& file) {
    for (const char* name : run_files)
        if (file == name) return true;
    if (iclb > 0)
        for (const char* name : analysis_files)
            if (file == name) return true;
    // The files of the output points, autocal1.out to autocal70.out.
    for (int point = 1; point <= last_output_point; ++point)
        if (file == "autocal" + std::to_string(point) + ".out") return true;
    return false;
}

// An input file of the project: read so far, or a measured-weather or
// deposition file that the master file names and the run reads later.
bool is_project_input(const std::string& file) {
    if (io::opened_for_input(file)) return true;
    for (int k = 1; k <= nrgage && k <= rfile.capacity; ++k)
        if (rfile(k).trimmed() == file) return true;
    for (int k = 1; k <= ntgage && k <= tfile.capacity; ++k)
        if (tfile(k).trimmed() == file) return true;
    for (const Text<13>* name : {&slrfile, &rhfile, &wndfile, &petfile, &atmofile})
        if (name->trimmed() == file) return true;
    return false;
}

const char* output_command_kind(std::int32_t code) { return code == 9 ? "save file" : "save-concentration file"; }

Text<13> read_name() {
    Text<13> name;
    io::read_fmt(fig_unit, "(10x,a13)", name);
    input_errors::warn_if_name_cut(fig_unit, 11, name);
    return name;
}

// The tag of a monthly or constant inlet, printed with the running totals:
// the name as written up to its first ".", at most 10 characters.
Text<10> inlet_tag(const Text<13>& name) {
    const std::string_view text = name.view();
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return Text<10>();
    return Text<10>(text.substr(0, std::min<std::size_t>(point, 10)));
}

// An observed-data file name that goes on past its 13 columns is cut there,
// and the analysis then finds no file of the cut name: say so in the input
// summary, naming the line and the columns.
void warn_of_cut_observed_name(std::int32_t point, const std::string& written, const Text<13>& name) {
    if (!io::is_open(input_summary_unit)) return;
    const bool missing = io::file_missing(observed_base + point);
    io::write_fmt(input_summary_unit, "(a)",
                  "WARNING: " + io::file_name(fig_unit) + " line " + std::to_string(io::record_number(fig_unit)) +
                      ": the observed-data file name of output point " + std::to_string(point) + ", \"" + written +
                      "\", is longer than its field in columns 11-23 and is cut to \"" + std::string(name.trimmed()) +
                      "\"" + (missing ? ", which does not exist" : ""));
}

struct Reader {
    std::int32_t entry = 0;        // command-list entries read
    long line = 0;                 // line of the command being read
    std::set<int> units_in_use;    // units of the files that stay open
    std::map<std::int32_t, long> subbasin_lines;  // line of each subbasin number's command

    // The files of the save and save-concentration commands, by name: the
    // code, number and line of the first command that names each.
    struct OutputCommand {
        std::int32_t code;
        std::int32_t number;
        long line;
    };
    std::map<std::string, OutputCommand> output_files;
    // Their files are created, in command order, once the whole configuration
    // is read: a command further down may name an input file that a save
    // file of the same name would have emptied before it was read.
    struct PendingOutput {
        int unit;
        std::string name;
        std::int32_t code;
        std::int32_t number;
        std::int32_t dated;
        long line;
    };
    std::vector<PendingOutput> pending_outputs;

    // Stops the run on the command's line: the reads of its file name and of
    // the files it names may have moved the unit on since.
    [[noreturn]] void stop_at_command(const std::string& what) const { stop_at_record(fig_unit, what, line); }

    // A number of the command that indexes the store must lie in its range.
    void require(std::int32_t value, std::int32_t last, const std::string& what, const std::string& range) const {
        if (value < 1 || value > last)
            stop_at_command(what + " " + std::to_string(value) + " is outside 1 to " + std::to_string(last) + " (" +
                            range + ")");
    }
    void require_location(std::int32_t value, const char* what) const {
        require(value, mhyd, what, "the hydrograph storage locations that the configuration was counted for");
    }

    // A file that stays open for the run must have its unit to itself: a
    // second file on the same unit would take the first one's place and its
    // writer or reader would use the wrong file. Two readers of one file
    // would split its records, so inlets never share.
    void claim_unit(int unit, const Text<13>& name, const char* what, std::int32_t number) {
        const std::string file(name.trimmed());
        if (units_in_use.count(unit) != 0)
            stop_at_command(std::string(what) + " number " + std::to_string(number) +
                            " is given to an earlier command of the same kind");
        if (io::is_open(unit) && io::file_name(unit) != file)
            stop_at_command(std::string(what) + " number " + std::to_string(number) + " would share unit " +
                            std::to_string(unit) + " with " + io::file_name(unit));
        units_in_use.insert(unit);
    }

    // The file of a save or save-concentration command: a bare file name in
    // the project folder that no other file of the run has. Two commands of
    // one code and number may name one file and share its unit.
    void claim_output_file(const Command& command, Text<13> name, int unit, std::int32_t dated) {
        const char* what = output_command_kind(command.code);
        const std::int32_t n = command.arg1;
        caps(name);
        const std::string file(name.trimmed());
        const std::string named = std::string(what) + " number " + std::to_string(n) + " names \"" + file + "\"";
        if (file.empty()) stop_at_command(std::string(what) + " number " + std::to_string(n) + " names no file");
        if (file.find('/') != std::string::npos || file == "." || file == "..")
            stop_at_command(named + ": a save file must be a bare file name, without a folder, and is written into "
                                    "the project folder");
        if (const auto earlier = output_files.find(file); earlier != output_files.end()) {
            if (earlier->second.code != command.code || earlier->second.number != n)
                stop_at_command(named + ", the file of " + output_command_kind(earlier->second.code) + " number " +
                                std::to_string(earlier->second.number) + " (line " +
                                std::to_string(earlier->second.line) + "): each file holds one command's records");
        } else {
            if (is_run_file(file)) stop_at_command(named + ", a file that the run writes itself");
            if (is_project_input(file)) stop_at_command(named + ", an input file of the project, which it would overwrite");
            claim_unit(unit, name, what, n);
            output_files[file] = {command.code, n, line};
            // A file that commands share is created once, with the heading
            // of the first of them.
            pending_outputs.push_back({unit, file, command.code, n, dated, line});
        }
    }

    // Creates the files of the save commands with their headings, after a
    // last look for an input file of the same name that a later command read.
    void create_output_files() {
        for (const PendingOutput& output : pending_outputs)
            if (is_project_input(output.name))
                stop_at_record(fig_unit,
                               std::string(output_command_kind(output.code)) + " number " +
                                   std::to_string(output.number) + " names \"" + output.name +
                                   "\", an input file of the project, which it would overwrite",
                               output.line);
        for (const PendingOutput& output : pending_outputs) {
            io::open_output(output.unit, output.name);
            if (output.code == 9)
                write_save_heading(output.unit, output.dated);
            else
                write_concentration_heading(output.unit);
        }
    }

    // The file name of an inlet command, as written. The inlet number must
    // have a slot (`last`, counted from `commands`).
    Text<13> inlet_file(const Command& command, std::int32_t last, const char* kind, const char* commands) const {
        require(command.arg1, last, std::string(kind) + " number", commands);
        require_location(command.location, "output location");
        return read_name();
    }

    // An inlet whose loads `reader` reads now from the file on `unit`.
    static void read_inlet(std::int32_t n, Text<13> name, int unit, void (*reader)()) {
        i = n;
        caps(name);
        io::open_input(unit, name.trimmed());
        reader();
    }

    // An inlet whose file stays open for the routing to read hour by hour or
    // day by day: its file must have a unit of its own and is left past its
    // heading lines.
    void open_inlet(const Command& command, std::int32_t last, const char* kind, const char* commands, int base,
                    int heading_lines) {
        const std::int32_t n = command.arg1;
        Text<13> name = inlet_file(command, last, kind, commands);
        caps(name);
        claim_unit(base + n, name, kind, n);
        io::open_input(base + n, name.trimmed());
        input_records::skip_headings(base + n, heading_lines);
    }

    void write_save_heading(int unit, std::int32_t dated) {
        if (dated == 0) {
            io::write_fmt(unit, "(20a4)", title.entries());
            io::write_fmt(unit, "(/,/,a13,19a12)", " DAY YEAR HR ", "  WATER m^3 ", "   SED tons ", "    ORGN kg ",
                          "    ORGP kg ", "   NO3-N kg ", "   NH3-N kg ", "   NO2-N kg ", "    MINP kg ", "    CBOD kg ",
                          "   DISOX kg ", "    CHLA kg ", "  SOLPST mg ", "  SORPST mg ", "    BACTP # ", "   BACTLP # ",
                          "CMETAL#1 kg ", "CMETAL#2 kg ", "CMETAL#3 kg ", "  TEMP degC ");
        } else {
            // The first simulated day as month and day in the calendar of
            // the first year (day 0 of the master file is day 1).
            const std::int32_t first_day = idaf > 0 ? idaf : 1;
            const std::int32_t short_february = iyr % 4 == 0 ? 0 : 1;
            std::int32_t month = 1;
            while (month < 12 && first_day > ndays(month + 1) - (month + 1 > 2 ? short_february : 0)) ++month;
            const std::int32_t day = first_day - (ndays(month) - (month > 2 ? short_february : 0));
            io::write_fmt(unit, "(i4,2i2,\", Point Discharge File created with Save Comand\")", iyr, month, day);
        }
    }

    void write_concentration_heading(int unit) {
        io::write_fmt(unit, "(20a4)", title.entries());
        io::write_fmt(unit, "(/,/,a46,4a44)", " Year  Day  Hr FLOWm^3/s    SEDmg/L   ORGNmg/L",
                      "   ORGPmg/L    NO3mg/L    NH3mg/L    NO2mg/L", "   MINPmg/L   CBODmg/L  DISOXmg/L   CHLAug/L",
                      " SOLPSTmg/L SORPSTmg/L  BACTPct/L BACTLPct/L", "CMETAL1mg/LCMETAL2mg/LCMETAL3mg/L   TEMPdegC");
    }

    // The subbasins are numbered 1 to subtot, each once: the HRU and area
    // tables are filled subbasin by subbasin, and a number left out would
    // leave a subbasin without area, channel or unit hydrograph.
    void require_numbered_subbasins() const {
        for (const auto& [n, command_line] : subbasin_lines)
            if (n > subtot)
                stop_at_record(fig_unit,
                               "subbasin number " + std::to_string(n) + " leaves a gap: the " +
                                   std::to_string(subtot) + " subbasin commands must number their subbasins 1 to " +
                                   std::to_string(subtot),
                               command_line);
    }

    // Numbers shared by subbasins and reaches: reach j drains subbasin j, and
    // the tributary channel of subbasin j is kept beside the main channel of
    // reach j, so both numberings must fit the subbasin and the reach tables.
    std::int32_t channel_slots() const { return std::min(msub, mch); }

    void carry_out(const Command& command) {
        const std::int32_t n = command.arg1;
        switch (command.code) {
            case 1: {
                require(n, channel_slots(), "subbasin number",
                        "subbasins and reaches share one numbering, counted from the configuration");
                require_location(command.location, "output location");
                if (const auto earlier = subbasin_lines.find(n); earlier != subbasin_lines.end())
                    stop_at_command("subbasin number " + std::to_string(n) +
                                    " is given to an earlier subbasin command (line " +
                                    std::to_string(earlier->second) + ")");
                subbasin_lines[n] = line;
                ++subtot;
                subgis(n) = command.arg4;
                Text<13> name = read_name();
                i = n;
                subed(command.location) = command.arg4;
                caps(name);
                io::open_input(subbasin_unit, name.trimmed());
                readsub();
                nhru += hrutot(n);
                break;
            }
            case 2: {
                require(n, channel_slots(), "reach number",
                        "subbasins and reaches share one numbering, counted from the configuration");
                require_location(command.location, "output location");
                require_location(command.arg2, "inflow location");
                // The share of the inflow spread over the subbasin; the channel
                // takes the rest, which a share outside 0 to 1 would make
                // negative or larger than the inflow.
                if (!(0.0f <= command.real1 && command.real1 <= 1.0f)) {
                    char share[32];
                    std::snprintf(share, sizeof share, "%g", static_cast<double>(command.real1));
                    stop_at_command(std::string("the share of the inflow spread over the subbasin (the real argument) is ") +
                                    share + ": it must lie within 0 and 1");
                }
                ++nrch;
                Text<13> reach_name;
                Text<13> quality_name;
                io::read_fmt(fig_unit, "(10x,2a13)", reach_name, quality_name);
                input_errors::warn_if_name_cut(fig_unit, 24, quality_name);
                i = n;
                caps(reach_name);
                caps(quality_name);
                io::open_input(reach_unit, reach_name.trimmed());
                io::open_input(stream_quality_unit, quality_name.trimmed());
                readrte();
                readswq();
                break;
            }
            case 3: {
                require(n, mres, "reservoir number", "the reservoir commands of the configuration");
                require_location(command.location, "output location");
                require_location(command.arg2, "inflow location");
                ++nres;
                Text<13> reservoir_name;
                Text<13> quality_name;
                io::read_fmt(fig_unit, "(10x,2a13)", reservoir_name, quality_name);
                input_errors::warn_if_name_cut(fig_unit, 24, quality_name);
                i = n;
                caps(reservoir_name);
                caps(quality_name);
                io::open_input(reservoir_unit, reservoir_name.trimmed());
                readres();
                if (!quality_name.is_blank()) {
                    io::open_input(lake_quality_unit, quality_name.trimmed());
                    readlwq();
                }
                lwqdef();
                break;
            }
            case 4: {
                const std::int32_t slot = command.arg5;
                require(slot, transfer_slots, "transfer number", "the slots of the transfer settings");
                // Source: a reservoir when the location field holds 2, else a reach.
                if (command.location == 2)
                    require(n, mres, "source reservoir", "the reservoir commands of the configuration");
                else
                    require(n, channel_slots(), "source reach", "the reach numbering of the configuration");
                if (command.arg2 == 1)
                    require(command.arg3, channel_slots(), "destination reach", "the reach numbering of the configuration");
                else if (command.arg2 == 2)
                    require(command.arg3, mres, "destination reservoir", "the reservoir commands of the configuration");
                io::read_fmt(fig_unit, "(10x,3i4)", mo_transb(slot), mo_transe(slot), ih_tran(slot));
                // A reach source takes what its storage lacks from this location.
                // A blank field (0) is accepted: most transfers never draw past
                // the reach storage, and the transfer checks the location on
                // the day it needs it.
                if (command.location != 2 && ih_tran(slot) != 0)
                    require_location(ih_tran(slot), "reduced storage location");
                break;
            }
            case 5:
                require_location(command.location, "output location");
                require_location(command.arg1, "first input location");
                require_location(command.arg2, "second input location");
                break;
            case 6:
                open_inlet(command, mrech, "hourly inlet", "the hourly inlet commands of the configuration", hourly_base,
                           6);
                break;
            case 7: {
                const Text<13> name =
                    inlet_file(command, mrecm, "monthly inlet", "the monthly inlet commands of the configuration");
                recmonps(command.location) = inlet_tag(name);
                read_inlet(n, name, monthly_unit, readmon);
                break;
            }
            case 8:
                read_inlet(n,
                           inlet_file(command, mrecy, "yearly inlet", "the yearly inlet commands of the configuration"),
                           yearly_unit, readyr);
                io::close(yearly_unit);
                break;
            case 9: {
                Text<13> name = read_name();
                if (n >= 1 && n <= last_save_file) {
                    require_location(command.location, "saved location");
                    claim_output_file(command, name, save_base + n, command.arg3);
                }
                break;
            }
            case 10:
                open_inlet(command, mrecd, "daily inlet", "the daily inlet commands of the configuration", daily_base, 6);
                break;
            case 11: {
                const Text<13> name =
                    inlet_file(command, mrecc, "constant inlet", "the constant inlet commands of the configuration");
                reccnstps(command.location) = inlet_tag(name);
                read_inlet(n, name, constant_unit, readcnst);
                break;
            }
            case 12:
                require_location(command.location, "output location");
                require_location(command.arg1, "input location");
                break;
            case 13:
                open_inlet(command, morve, "ORVE file", "the ORVE commands of the configuration", orve_base, 9);
                break;
            case 14: {
                Text<13> name = read_name();
                if (n >= 1 && n <= last_concentration_file) {
                    require_location(command.location, "saved location");
                    // The monthly and yearly means are summed in slots sized by
                    // the save commands counted.
                    if (command.arg2 == 2 || command.arg2 == 3)
                        require(n, nsave, "save-concentration file number",
                                "monthly and yearly means are kept for as many files as save commands were counted");
                    claim_output_file(command, name, concentration_unit(n), 0);
                }
                break;
            }
            case 16: {
                // The observed-data file name, with what follows its field.
                Text<13> name;
                Text<40> after;
                io::read_fmt(fig_unit, "(10x,a13,a40)", name, after);
                const std::string_view rest = after.view();
                const std::string written = std::string(name.view()) + std::string(rest.substr(0, rest.find(' ')));
                // Points outside 1 to 70 have no files. Only a point's own
                // units are touched: the number of a point outside the range
                // would name the units of other files (9999 is stdio.out).
                if (n >= 1 && n <= last_output_point) {
                    require_location(command.location, "scored location");
                    if (command.arg2 == 2 || command.arg2 == 3)
                        require(n, nauto, "output point number",
                                "monthly and yearly means are kept for as many points as output-point commands were counted");
                    if (units_in_use.count(observed_base + n) != 0)
                        stop_at_command("output point number " + std::to_string(n) +
                                        " is given to an earlier output-point command");
                    units_in_use.insert(observed_base + n);
                    // Both files are connected anew on every run, so the run
                    // reads its observed data and writes its output point from
                    // the first line.
                    io::close(observed_base + n);
                    io::close(output_point_base + n);
                    caps(name);
                    io::open_input(observed_base + n, name.trimmed());
                    io::open_output(output_point_base + n, "autocal" + std::to_string(n) + ".out");
                    if (after.chars[0] != ' ') warn_of_cut_observed_name(n, written, name);
                }
                break;
            }
            default:
                break;  // 15 and above 16: an entry that runs nothing
        }
    }
};

// With the project variant the channels erode less and the constant inlets
// carry smaller loads: half the water, sediment and most constituents, a
// quarter of the organic nitrogen, three quarters of the nitrate.
void project_adjustments() {
    ch_erod.fill(0.015f);
    ch_cov.fill(0.5f);
    for (FArray<float, 1>* load : {&flocnst, &sedcnst, &orgpcnst, &nh3cnst, &no2cnst, &minpcnst, &cbodcnst,
                                   &disoxcnst, &chlacnst, &solpstcnst, &srbpstcnst, &bactpcnst, &bactlpcnst})
        for (float& value : load->elements()) value *= 0.5f;
    for (float& value : orgncnst.elements()) value *= 0.25f;
    for (float& value : no3cnst.elements()) value *= 0.75f;
}

// A blank line reads as code 0 and ends the command list. When commands
// follow it, the user has most likely not meant to drop them: say so in the
// input summary, naming the line, and keep the list as it ends.
void warn_of_commands_after_blank_line(long blank_line) {
    std::string line;
    long commands_after = 0;
    while (config_line::next_line(fig_unit, line))
        if (!line.empty() && line[0] != '*' && line.find_first_not_of(" \t") != std::string::npos) ++commands_after;
    if (commands_after == 0 || !io::is_open(input_summary_unit)) return;
    io::write_fmt(input_summary_unit, "(a)",
                  "WARNING: " + io::file_name(fig_unit) + " line " + std::to_string(blank_line) +
                      " is blank, which ends the command list: the " + std::to_string(commands_after) +
                      " lines after it that are not comments are not read");
}

}  // namespace

void readfig() {
    detail::forget_reservoir_subbasins();
    Reader reader;
    std::int32_t transfers = 0;
    const config_line::Form form = isproj == 2 ? config_line::Form::project : config_line::Form::normal;
    std::string line;
    while (config_line::next_line(fig_unit, line)) {
        if (!line.empty() && line[0] == '*') continue;
        reader.line = io::record_number(fig_unit);
        ++reader.entry;
        if (reader.entry > mhyd)
            reader.stop_at_command("the configuration has more command lines than the " + std::to_string(mhyd) +
                                   " entries of the command list (the largest output location plus the save," +
                                   " output-point and transfer commands, plus 1): several commands write the same" +
                                   " location");
        Command command = config_line::parse(fig_unit, line, form);
        if (command.code < 0)
            reader.stop_at_command("command code " + std::to_string(command.code) +
                                   " is not a command: codes run from 0 (the end of the list) upwards");
        // The project form has no column for the transfer number: transfers
        // take the numbers 1, 2, ... in the order of their lines.
        if (form == config_line::Form::project) command.arg5 = command.code == 4 ? ++transfers : 0;
        const std::int32_t k = reader.entry;
        icodes(k) = command.code;
        ihouts(k) = command.location;
        inum1s(k) = command.arg1;
        inum2s(k) = command.arg2;
        inum3s(k) = command.arg3;
        rnum1s(k) = command.real1;
        inum4s(k) = command.arg4;
        inum5s(k) = command.arg5;
        if (command.code == 0) {
            if (line.find_first_not_of(" \t") == std::string::npos) warn_of_commands_after_blank_line(reader.line);
            break;
        }
        if (command.code > 16) continue;
        reader.carry_out(command);
    }
    reader.create_output_files();
    reader.require_numbered_subbasins();
    detail::require_reservoir_subbasins(subtot);
    if (isproj == 2) project_adjustments();
    io::close(fig_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readfig_() { tavisk::readfig(); }
