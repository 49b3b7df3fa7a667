// The reading of a whole project in the working folder, in the order in which
// each reader finds what the ones before it stored.
#include <functional>

#include "input/input.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

void read_project_databases() {
    readfile();
    readbsn();
    readwwq();
    // The forecast statistics exist only for a run with a forecast day.
    if (fcstyr > 0 && fcstday > 0) readfcst();
    readplant();
    readtill();
    readpest();
    readfert();
    readurban();
}

void read_project(const std::function<void()>& before_derived) {
    read_project_databases();
    readfig();
    readatmodep();
    if (before_derived) before_derived();
    readinpt();
}

}  // namespace tavisk
