#include "platform/stop.hpp"

#include <csignal>
#include <cstdio>
#include <string>

#include "platform/units.hpp"

namespace tavisk {

namespace {

// The signal that asked the run to stop (a handler may only set such a
// variable), 0 when none did.
volatile std::sig_atomic_t requested_signal = 0;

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

void request_stop(int signal_number) noexcept { requested_signal = signal_number; }

int stop_requested() noexcept { return requested_signal; }

void forget_stop_request() noexcept { requested_signal = 0; }

void stop_on_request(std::string_view where) {
    const int signal_number = requested_signal;
    const char* name = signal_number == SIGTERM ? "SIGTERM" : signal_number == SIGINT ? "SIGINT" : nullptr;
    stop_run("tavisk: the run was stopped by " +
                 (name != nullptr ? std::string(name) : "signal " + std::to_string(signal_number)) + " at the end of " +
                 std::string(where),
             128 + signal_number);
}

}  // namespace tavisk
