// The entry routine: one call runs the whole project in the working folder,
// from the banner in stdio.out to the release of the store.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "analysis/analysis.hpp"
#include "input/input.hpp"
#include "output/output.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"
#include "state/scenario.hpp"
#include "state/start_state.hpp"

namespace tavisk {
using namespace tavisk::parm;

constexpr int stdio_unit = 9999;

namespace {

// Analysis mode that runs only the analysis driver, no plain scenario.
constexpr int analysis_only = 4;

// How many scenarios the call runs: two runs with project option 1, one per
// forecast cycle, else one. Several scenarios start from the state saved
// here, after all input is read.
void decide_scenarios() {
    if (isproj == 2) hi_targ.fill(0.0f);
    if (isproj == 1) {
        parm::scenario = 2;
        storeinitial();
        return;
    }
    if (fcstcycles <= 1) {
        parm::scenario = 1;
    } else {
        parm::scenario = fcstcycles;
        storeinitial();
    }
}

}  // namespace

void kolv2005() {
    prog = "KOLV  Sept '05 VERSION2005";
    // Every file the run reads is a file of the project: a real in it must be
    // finite (the mode ends with the call, for a host that reads files of its
    // own afterwards).
    struct ProjectInput {
        bool before = io::project_input();
        ProjectInput() { io::set_project_input(true); }
        ~ProjectInput() { io::set_project_input(before); }
    } project_input;

    io::open_output(stdio_unit, "stdio.out");
    io::write_fmt(stdio_unit,
                  "(1x,'               KOLV2005               ',/,'      Kolvanda    ',/,"
                  "'               PC Version             ',/,' Program reading from file.cio . . . executing',/)");

    getallo();
    allocate_parms();
    // The state every analysis rerun starts from again.
    keep_start_state();

    read_project();

    std1();
    std2();
    openwth();
    headout();

    decide_scenarios();
    if (iclb != analysis_only) {
        const std::int32_t scenarios = parm::scenario;
        for (std::int32_t run = 1; run <= scenarios; ++run) {
            iscen = run;
            simulate();
            finalbal();
            writeaa();
            pestw();
            if (iscen < parm::scenario) rewind_init();
        }
    }

    for (i = 1; i <= 9; ++i) io::close(i);
    io::write_fmt(stdio_unit, "(/,' Execution successfully completed ')");

    iscen = 1;
    if (iclb > 0) automet();

    closefiles();
    deallocate_parms();
}

}  // namespace tavisk

namespace {

// The lock that a run holds on its project folder: two runs in one folder
// would write the same output files at once and interleave their rows. The
// lock file is removed when the run ends; one left by a process that died
// holds no lock and is taken over.
constexpr const char* lock_file = "tavisk.lock";

std::string working_folder() {
    char path[4096];
    return getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string(".");
}

// Takes the folder's lock, or ends the process before any file is touched
// when another run holds it.
int lock_project_folder() {
    for (;;) {
        const int descriptor = open(lock_file, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor < 0) {
            std::fprintf(stderr, "tavisk: cannot create the lock file %s in the project folder %s: %s\n", lock_file,
                         working_folder().c_str(), std::strerror(errno));
            std::exit(2);
        }
        while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            if (error == EWOULDBLOCK)
                std::fprintf(stderr,
                             "tavisk: another run is using the project folder %s; this run stops without touching it\n",
                             working_folder().c_str());
            else
                std::fprintf(stderr, "tavisk: cannot lock the project folder %s: %s\n", working_folder().c_str(),
                             std::strerror(error));
            std::exit(2);
        }
        // The run that held the lock may have removed the file between our
        // open and our lock: then the lock is on a file without a name, and
        // the folder's lock is a new file.
        struct stat held {};
        struct stat named {};
        if (fstat(descriptor, &held) == 0 && stat(lock_file, &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return descriptor;
        close(descriptor);
    }
}

void unlock_project_folder(int descriptor) {
    unlink(lock_file);
    close(descriptor);
}

// SIGTERM and SIGINT ask the run to stop at the end of the day; a second
// signal of either kind ends the process at once.
extern "C" void note_stop_signal(int signal_number) {
    if (tavisk::stop_requested() != 0) {
        std::signal(signal_number, SIG_DFL);
        std::raise(signal_number);
        return;
    }
    tavisk::request_stop(signal_number);
}

struct StopSignals {
    struct sigaction term_before {};
    struct sigaction int_before {};
    StopSignals() {
        tavisk::forget_stop_request();
        struct sigaction action {};
        action.sa_handler = note_stop_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, &term_before);
        sigaction(SIGINT, &action, &int_before);
    }
    ~StopSignals() {
        sigaction(SIGTERM, &term_before, nullptr);
        sigaction(SIGINT, &int_before, nullptr);
    }
};

// A stopped run ends "stdio.out" with the reason, so that the file of a run
// that failed does not read like one still going.
int finish(const tavisk::RunStopped& stopped) {
    try {
        if (tavisk::io::is_open(tavisk::stdio_unit)) tavisk::io::append_record(tavisk::stdio_unit, stopped.message());
    } catch (const tavisk::RunStopped&) {
        // stdio.out cannot be written: the message still reaches standard error.
    }
    return tavisk::finish_stopped_run(stopped);
}

}  // namespace

// The entry routine of the library. A stopped run flushes and closes every
// unit, leaves its message at the end of stdio.out and on standard error and
// ends the process with its status, as a fatal input error ends the host. A
// completed run leaves every line it wrote on disk, also in the files that
// stay open.
extern "C" TAVISK_EXPORT void kolv2005_() {
    const int lock = lock_project_folder();
    {
        const StopSignals signals;
        bool stopped_early = false;
        int status = 0;
        try {
            tavisk::kolv2005();
        } catch (const tavisk::RunStopped& stopped) {
            stopped_early = true;
            status = finish(stopped);
        } catch (const std::exception& failure) {
            stopped_early = true;
            status = finish(tavisk::RunStopped(std::string("tavisk: the run failed: ") + failure.what(), 1));
        }
        if (stopped_early) {
            unlock_project_folder(lock);
            std::exit(status);
        }
        tavisk::io::flush_all();
    }
    unlock_project_folder(lock);
}
