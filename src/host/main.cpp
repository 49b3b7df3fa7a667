// tavisk [PROJECT_DIR]: runs the basin model on the project in PROJECT_DIR
// (default: the current folder). Input is read from and output written to
// that folder; the exit status is the model's.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

extern "C" void kolv2005_();

namespace {

// The model's own version line, as the headings of its output files show it.
constexpr const char* version_line = "KOLV  Sept '05 VERSION2005";

// The caller picks the stream: standard output when help was asked for, standard error when the
// command line was wrong.
void usage(std::FILE* to) {
    std::fputs(
        "usage: tavisk [PROJECT_DIR]\n"
        "       tavisk --help | --version\n"
        "\n"
        "Runs the river basin model on the project in PROJECT_DIR (default: the current\n"
        "folder): a continuous daily simulation of the subbasins, HRUs, reaches and\n"
        "reservoirs the project describes, and, when its analysis option asks for it,\n"
        "a sensitivity analysis, calibration or uncertainty analysis around it.\n"
        "\n"
        "Every input file is read from PROJECT_DIR, starting with the master control\n"
        "file file.cio, and every output file (output.std, output.hru, output.sub,\n"
        "output.rch, ..., stdio.out, input.std) is written into it, replacing the files\n"
        "of an earlier run. Progress goes to stdio.out, error messages to standard error.\n"
        "\n"
        "Exit status:\n"
        "  0  the run, and the analysis when one was asked for, completed\n"
        "  1  the run failed: out of memory, or a fault of the program itself\n"
        "  2  the run stopped on bad input (the message names the file, line and field),\n"
        "     on a file that could not be written, or because PROJECT_DIR is missing,\n"
        "     holds no file.cio or cannot be written, or because another run is using\n"
        "     PROJECT_DIR (a run holds the folder through the lock file tavisk.lock)\n"
        "  3  the project needs a routine that this build does not have\n"
        "  128+N  the run was stopped by signal N (SIGINT, SIGTERM) at the end of a day\n"
        "\n"
        "A run that stops writes its message at the end of stdio.out as well.\n",
        to);
}

// The absolute path of the current folder, for messages.
std::string current_folder() {
    // When the path cannot be had, "." stands in, so that a message still names a folder.
    char path[PATH_MAX];
    if (getcwd(path, sizeof path) == nullptr) return ".";
    return path;
}

}  // namespace

// Checks everything that can be checked before the model starts, and answers each failure with a
// message and status 2. Options are recognised only as the sole argument.
int main(int argc, char** argv) {
    if (argc > 2) {
        usage(stderr);
        return 2;
    }
    if (argc == 2) {
        const std::string arg = argv[1];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("tavisk: %s\n", version_line);
            return 0;
        }
        // A lone "-" passes as a folder name because of the size test. A folder whose name starts
        // with a dash can be given as "./-name".
        if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "tavisk: unknown option '%s'\n", arg.c_str());
            usage(stderr);
            return 2;
        }
        struct stat info {};
        // stat comes before chdir so that a missing path and a path that is not a folder get
        // messages of their own.
        if (stat(arg.c_str(), &info) != 0) {
            std::fprintf(stderr, "tavisk: project folder '%s': %s\n", arg.c_str(), std::strerror(errno));
            return 2;
        }
        if (!S_ISDIR(info.st_mode)) {
            std::fprintf(stderr, "tavisk: project folder '%s' is not a folder\n", arg.c_str());
            return 2;
        }
        // The model is called without a path, so the project folder has to be made the current one
        // first.
        if (chdir(arg.c_str()) != 0) {
            std::fprintf(stderr, "tavisk: cannot enter project folder '%s': %s\n", arg.c_str(), std::strerror(errno));
            return 2;
        }
    }
    // Taken after the change of folder, so that messages show the absolute path even when the
    // argument was relative.
    const std::string folder = current_folder();
    // Execute permission on a folder is what allows the files in it to be reached, so reading and
    // writing alone would not do.
    if (access(".", R_OK | W_OK | X_OK) != 0) {
        std::fprintf(stderr, "tavisk: project folder %s: cannot read and write there: %s\n", folder.c_str(),
                     std::strerror(errno));
        return 2;
    }
    // Without its master control file the folder is not a project: say so
    // before the model creates stdio.out there.
    struct stat cio {};
    // A folder named file.cio is refused as well, while a link to a regular file passes, since
    // stat follows links. The hint about the argument is added only when none was given.
    if (stat("file.cio", &cio) != 0 || !S_ISREG(cio.st_mode)) {
        std::fprintf(stderr, "tavisk: project folder %s holds no file.cio, the master control file%s\n",
                     folder.c_str(), argc == 2 ? "" : " (give the project folder as the argument: tavisk PROJECT_DIR)");
        return 2;
    }
    // Status 0 is reached only if the model returns. The statuses 1, 3 and 128+N of the usage text
    // are not set in this function, so they have to come from within this call.
    kolv2005_();
    return 0;
}
