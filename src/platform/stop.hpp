#pragma once
#include <exception>
#include <string>
#include <string_view>

namespace tavisk {

// A run that stops: thrown by stop_run, caught by the entry routine, which
// flushes and closes every unit, writes the message to standard error and ends
// the process with the status. Tests call routines directly and catch it.
class RunStopped : public std::exception {
public:
    RunStopped(std::string message, int status) : message_(std::move(message)), status_(status) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }
    int status() const noexcept { return status_; }

private:
    std::string message_;
    int status_;
};

// Stops the run. The status is the exit status of the process.
[[noreturn]] void stop_run(std::string_view message, int status = 2);

// What the entry routine does with a stopped run: flushes and closes every
// open unit and writes the message to standard error. Returns the status.
int finish_stopped_run(const RunStopped& stopped);

// A request from outside to end the run (SIGTERM, SIGINT): the signal handler
// only notes the signal; the day loop stops the run at the end of the day, so
// that every table ends on a whole row and every unit is flushed.
void request_stop(int signal_number) noexcept;
// The signal that asked the run to stop, 0 when none did.
int stop_requested() noexcept;
void forget_stop_request() noexcept;
// Stops the run for the signal noted, with status 128 + the signal number,
// the status a shell gives a process ended by that signal.
[[noreturn]] void stop_on_request(std::string_view where);

}  // namespace tavisk
