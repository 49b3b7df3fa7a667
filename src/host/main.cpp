// tavisk [PROJECT_DIR]: runs the basin model on the project in PROJECT_DIR
// (default: the current folder). Input is read from and output written to
// that folder; the exit status is the model's.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

extern "C" void kolv2005_();

namespace {

void usage(std::FILE* to) {
    std::fputs(
        "usage: tavisk [PROJECT_DIR]\n"
        "Runs the river basin model on the project in PROJECT_DIR (default: the current folder).\n"
        "The project's files, starting with file.cio, are read from that folder and the output\n"
        "files are written into it. The exit status is 0 when the run completes.\n",
        to);
}

}  // namespace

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
        struct stat info {};
        if (stat(arg.c_str(), &info) != 0) {
            std::fprintf(stderr, "tavisk: project folder '%s': %s\n", arg.c_str(), std::strerror(errno));
            return 2;
        }
        if (!S_ISDIR(info.st_mode)) {
            std::fprintf(stderr, "tavisk: project folder '%s' is not a folder\n", arg.c_str());
            return 2;
        }
        if (chdir(arg.c_str()) != 0) {
            std::fprintf(stderr, "tavisk: cannot enter project folder '%s': %s\n", arg.c_str(), std::strerror(errno));
            return 2;
        }
    }
    if (access(".", R_OK | W_OK | X_OK) != 0) {
        std::fprintf(stderr, "tavisk: project folder is not readable and writable: %s\n", std::strerror(errno));
        return 2;
    }
    kolv2005_();
    return 0;
}
