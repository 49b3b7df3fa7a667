#include "platform/stop.hpp"

#include <cstdio>
#include <string>

#include "platform/units.hpp"

namespace tavisk {

namespace {

// A message goes to a terminal or a log: text taken from a damaged file may
// hold any byte, so every byte outside printable ASCII (line ends between the
// lines of a message aside) is written as \xHH, never passed on raw.
std::string escaped(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0x20 && byte < 0x7f) || byte == '\n') {
            out += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        }
    }
    return out;
}

}  // namespace

void stop_run(std::string_view message, int status) {
    // Flush now, so that nothing written before the stop is lost even when the
    // caller never reaches the entry routine's handler.
    io::flush_all();
    throw RunStopped(escaped(message), status);
}

int finish_stopped_run(const RunStopped& stopped) {
    io::close_all();
    std::fputs(stopped.message().c_str(), stderr);
    if (stopped.message().empty() || stopped.message().back() != '\n') std::fputc('\n', stderr);
    std::fflush(stderr);
    return stopped.status();
}

}  // namespace tavisk
