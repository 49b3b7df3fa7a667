#pragma once
// Routines of the input and project set-up that other parts of the library
// call.
#include "platform/text.hpp"

namespace tavisk {

// ---- File-name normalisation: caps ----

// Lower-cases the letters A to Z of a file name and left-justifies it.
void caps(Text<13>& file_name);

// ---- Counting pass, master control file and watershed configuration:
// getallo, getallo2, hruallo, readfile, readfig ----

// Counts the project (file.cio, the databases, the configuration with every
// subbasin and its HRUs' soil, management and chemical files, the forecast
// file), sets the dimension counts and creates the pesticide-use flags.
void getallo();
// The same count for an in-memory rerun: the store exists, the flags are
// cleared and set again, the forecast file is not counted.
void getallo2();
// The HRU lines of the subbasin file open on unit 2 (positioned after its
// HRU count) and each HRU's soil, management and chemical files.
void hruallo(int hru_count);
// Reads file.cio into the store, opens the files of the readers that follow
// and creates the output files with their headings.
void readfile();
// Reads the watershed configuration (unit 102) into the command list and
// reads the file of every command that names one.
void readfig();
// Readers that the run calls and later work builds (stubs for now).
void readsub();
void readinpt();
void openwth();

// ---- Basin-wide files, databases and the per-command files of reaches,
// reservoirs and point sources: readbsn, readwwq, readplant, readtill,
// readpest, readfert, readurban, readfcst, readatmodep, readrte, readswq,
// readres, readlwq, lwqdef, readmon, readyr, readcnst ----

// Basin file (unit 103); opens the watershed water-quality file on unit 101.
void readbsn();
// Watershed water-quality file (unit 101).
void readwwq();
// Crop, tillage, pesticide, fertiliser and urban databases (units 104 to 108).
void readplant();
void readtill();
void readpest();
void readfert();
void readurban();
// Forecast file (unit 109): the weather statistics of the forecast regions.
void readfcst();
// Atmospheric deposition file `atmofile` (opened here, on unit 127).
void readatmodep();
// Reach file (unit 103) and stream water-quality file (unit 104) of reach `i`.
void readrte();
void readswq();
// Reservoir file (unit 105) of reservoir `i` with its measured-outflow files,
// lake water-quality file (unit 106), and the lake water-quality defaults.
void readres();
void readlwq();
void lwqdef();
// Monthly (unit 107), yearly (unit 108) and constant (unit 109) point-source
// files of point source `i`.
void readmon();
void readyr();
void readcnst();

}  // namespace tavisk
