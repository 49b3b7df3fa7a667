#include "platform/stop.hpp"

#include <cstdio>

#include "platform/units.hpp"

namespace tavisk {

void stop_run(std::string_view message, int status) {
    // Flush now, so that nothing written before the stop is lost even when the
    // caller never reaches the entry routine's handler.
    io::flush_all();
    throw RunStopped(std::string(message), status);
}

int finish_stopped_run(const RunStopped& stopped) {
    io::close_all();
    std::fputs(stopped.message().c_str(), stderr);
    if (stopped.message().empty() || stopped.message().back() != '\n') std::fputc('\n', stderr);
    std::fflush(stderr);
    return stopped.status();
}

}  // namespace tavisk
