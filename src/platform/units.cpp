#include "platform/units.hpp"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/stop.hpp"

namespace tavisk::io {
namespace {

constexpr std::size_t flush_threshold = 1 << 16;
// Input is read through a buffer of this size, so that the memory of a run
// does not grow with the size of its input files. A record longer than the
// buffer widens it to the record's length.
constexpr std::size_t input_buffer_size = 1 << 16;

// The bytes of an input file read ahead. Its bytes are not cleared when it
// is made or widened: every byte is read from the file before it is looked
// at, and a project opens thousands of small files, each once.
class ReadBuffer {
public:
    char* data() noexcept { return bytes_.get(); }
    std::size_t size() const noexcept { return size_; }
    char operator[](std::size_t k) const noexcept { return bytes_[k]; }
    // Widens the buffer to n bytes, keeping the bytes it holds.
    void resize(std::size_t n) {
        if (n <= size_) return;
        std::unique_ptr<char[]> wider(new char[n]);
        if (size_ > 0) std::memcpy(wider.get(), bytes_.get(), size_);
        bytes_ = std::move(wider);
        size_ = n;
    }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

struct Unit {
    std::string name;
    // Reading: the file, the part of it in the buffer (bytes `begin` to `end`),
    // and the number of the record last returned.
    std::FILE* in = nullptr;
    ReadBuffer buffer;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool at_end = false;    // nothing more to read into the buffer
    bool at_start = true;   // the buffer has not been filled since the file was opened or rewound
    long record = 0;
    bool loaded = false;   // the file is open for reading as it is on disk
    bool pad = true;       // short records read as if padded with blanks
    bool missing = false;  // the file did not exist when it was opened (and was not written since)
    bool finite_reals = false;  // a project input file: its reads refuse a real that is not finite
    std::string_view last;  // the record last returned, while it is in the buffer
    bool noted = false;     // a reader has noted something about the file since it was opened
    // Writing: records not yet on disk.
    std::FILE* out = nullptr;
    std::string pending;
    bool writing = false;  // the unit was last written (a read after that needs a rewind first)
};

// Units are looked up by number. The table keeps its entries for the whole
// process, so that a pointer to a unit stays valid while it is open.
std::unordered_map<int, std::unique_ptr<Unit>>& table() {
    static std::unordered_map<int, std::unique_ptr<Unit>> units;
    return units;
}

bool& project_input_mode() {
    static bool on = false;
    return on;
}

// The names of the files opened for reading since every unit was last
// closed: the input files of the run so far.
std::set<std::string, std::less<>>& names_read() {
    static std::set<std::string, std::less<>> names;
    return names;
}

// The names that a reader cut to their field, by the name opened.
std::unordered_map<std::string, std::string>& cut_names() {
    static std::unordered_map<std::string, std::string> names;
    return names;
}

Unit* find(int unit) {
    auto& units = table();
    auto it = units.find(unit);
    return it == units.end() ? nullptr : it->second.get();
}

Unit& require(int unit) {
    Unit* u = find(unit);
    if (u == nullptr) stop_run("tavisk: unit " + std::to_string(unit) + " is not connected to a file", 2);
    return *u;
}

void flush(Unit& u) {
    if (u.out == nullptr || u.pending.empty()) return;
    const std::size_t written = std::fwrite(u.pending.data(), 1, u.pending.size(), u.out);
    const bool failed = written != u.pending.size() || std::fflush(u.out) != 0;
    u.pending.clear();
    if (failed) stop_run("tavisk: " + u.name + ": cannot write the file: " + std::strerror(errno), 2);
}

void close_input(Unit& u) {
    if (u.in != nullptr) std::fclose(u.in);
    u.in = nullptr;
    u.last = std::string_view();
    u.begin = u.end = 0;
    u.at_end = true;
    u.loaded = false;
}

// Back to the first record, with an empty buffer.
void restart(Unit& u) {
    u.last = std::string_view();
    u.begin = u.end = 0;
    u.at_end = u.in == nullptr;
    u.at_start = true;
    u.record = 0;
}

// Connects the unit to its file for reading, from the first record.
void load(Unit& u) {
    close_input(u);
    u.in = std::fopen(u.name.c_str(), "rb");
    if (u.in == nullptr) {
        u.missing = (errno == ENOENT);
        if (!u.missing) stop_run("tavisk: " + u.name + ": cannot open the file: " + std::strerror(errno), 2);
    } else {
        u.missing = false;
        if (u.buffer.size() < input_buffer_size) u.buffer.resize(input_buffer_size);
    }
    restart(u);
    u.loaded = true;
}

// Reads more of the file behind the bytes not yet taken; false when the file
// has nothing more.
bool fill(Unit& u) {
    if (u.at_end) return false;
    u.last = std::string_view();  // its bytes are about to move
    if (u.begin > 0) {
        std::memmove(u.buffer.data(), u.buffer.data() + u.begin, u.end - u.begin);
        u.end -= u.begin;
        u.begin = 0;
    }
    if (u.end == u.buffer.size()) {
        // A record longer than the buffer widens it, up to the longest line a
        // file may hold: a file without line ends (a device of zeros, a
        // binary file given by mistake) would otherwise take all memory.
        if (u.buffer.size() >= max_record_length)
            stop_run("tavisk: " + u.name + " line " + std::to_string(u.record + 1) + ": the line is longer than " +
                         std::to_string(max_record_length) + " bytes (" + std::to_string(max_record_length >> 20) +
                         " MiB), the longest line an input file may hold: is it a text file with line ends?",
                     2);
        u.buffer.resize(std::min(u.buffer.size() * 2, max_record_length));
    }
    const std::size_t n = std::fread(u.buffer.data() + u.end, 1, u.buffer.size() - u.end, u.in);
    if (n == 0) {
        if (std::ferror(u.in) != 0) stop_run("tavisk: " + u.name + ": cannot read the file", 2);
        u.at_end = true;
        return false;
    }
    u.end += n;
    if (u.at_start) {
        u.at_start = false;
        // A byte-order mark that editors put at the start of a text saved as
        // UTF-8 is no part of the first record.
        if (u.end >= 3 && static_cast<unsigned char>(u.buffer[0]) == 0xef &&
            static_cast<unsigned char>(u.buffer[1]) == 0xbb && static_cast<unsigned char>(u.buffer[2]) == 0xbf)
            u.begin = 3;
    }
    return true;
}

void release(Unit& u) {
    close_input(u);
    flush(u);
    if (u.out != nullptr) std::fclose(u.out);
    u.out = nullptr;
}

}  // namespace

void set_project_input(bool on) { project_input_mode() = on; }

bool project_input() { return project_input_mode(); }

bool finite_reals(int unit) {
    Unit* u = find(unit);
    return u != nullptr && u->finite_reals;
}

void open_input(int unit, std::string_view name) {
    if (Unit* u = find(unit)) {
        if (u->name == name) {
            if (project_input_mode()) u->finite_reals = true;
            return;
        }
        close(unit);
    }
    auto u = std::make_unique<Unit>();
    u->name = std::string(name);
    u->finite_reals = project_input_mode();
    names_read().insert(u->name);
    load(*u);
    table()[unit] = std::move(u);
}

void open_output(int unit, std::string_view name) {
    if (Unit* existing = find(unit)) {
        if (existing->name == name) return;
        close(unit);
    }
    auto u = std::make_unique<Unit>();
    u->name = std::string(name);
    u->out = std::fopen(u->name.c_str(), "wb");
    if (u->out == nullptr) stop_run("tavisk: " + u->name + ": cannot create the file: " + std::strerror(errno), 2);
    u->writing = true;
    u->loaded = true;
    table()[unit] = std::move(u);
}

void close(int unit) {
    auto& units = table();
    auto it = units.find(unit);
    if (it == units.end()) return;
    // Take the unit out of the table first: a failing flush stops the run,
    // and the stop closes every unit that is still in the table.
    std::unique_ptr<Unit> u = std::move(it->second);
    units.erase(it);
    release(*u);
}

void rewind(int unit) {
    Unit* u = find(unit);
    if (u == nullptr) return;
    flush(*u);
    if (u->out != nullptr) {
        // The file was written: the next access reads it from the start, or
        // writes it anew.
        std::fclose(u->out);
        u->out = nullptr;
        u->loaded = false;
    }
    u->writing = false;
    if (u->in != nullptr) {
        if (std::fseek(u->in, 0, SEEK_SET) != 0) stop_run("tavisk: " + u->name + ": cannot rewind the file", 2);
        std::clearerr(u->in);
    }
    restart(*u);
}

bool is_open(int unit) { return find(unit) != nullptr; }

std::string file_name(int unit) {
    Unit* u = find(unit);
    return u == nullptr ? std::string() : u->name;
}

void flush_all() {
    for (auto& [number, u] : table()) {
        (void)number;
        if (u->out != nullptr && !u->pending.empty()) {
            std::fwrite(u->pending.data(), 1, u->pending.size(), u->out);
            std::fflush(u->out);
            u->pending.clear();
        }
    }
}

void close_all() {
    flush_all();
    auto& units = table();
    for (auto& [number, u] : units) {
        (void)number;
        if (u->out != nullptr) std::fclose(u->out);
        u->out = nullptr;
        close_input(*u);
    }
    units.clear();
    names_read().clear();
    cut_names().clear();
}

void note_cut_name(std::string_view opened, std::string_view written) {
    cut_names()[std::string(opened)] = std::string(written);
}

std::string cut_name_note(std::string_view opened) {
    const auto cut = cut_names().find(std::string(opened));
    return cut == cut_names().end() ? std::string()
                                    : "; the name was cut to 13 characters from \"" + cut->second + "\"";
}

bool opened_for_input(std::string_view name) { return names_read().count(name) != 0; }

bool next_record(int unit, std::string_view& record) { return next_record(unit, record, false); }

bool next_record(int unit, std::string_view& record, bool carriage_return_ends) {
    Unit& u = require(unit);
    if (u.writing) {
        // Reading a unit right after writing it: the file position is its end.
        return false;
    }
    if (!u.loaded) load(u);
    const void* nl = nullptr;
    for (;;) {
        if (u.begin < u.end) nl = std::memchr(u.buffer.data() + u.begin, '\n', u.end - u.begin);
        if (nl != nullptr || !fill(u)) break;
    }
    if (u.begin >= u.end) return false;
    const char* begin = u.buffer.data() + u.begin;
    const std::size_t left = u.end - u.begin;
    std::size_t length = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - begin) : left;
    std::size_t advance = nl ? length + 1 : length;
    if (length > 0 && begin[length - 1] == '\r') --length;
    if (carriage_return_ends && length > 0) {
        if (const void* cr = std::memchr(begin, '\r', length)) {
            length = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
            advance = length + 1;
        }
    }
    u.begin += advance;
    ++u.record;
    record = std::string_view(begin, length);
    u.last = record;
    return true;
}

std::string_view last_record(int unit) {
    Unit* u = find(unit);
    return u == nullptr ? std::string_view() : u->last;
}

bool first_note(int unit) {
    Unit* u = find(unit);
    if (u == nullptr || u->noted) return false;
    u->noted = true;
    return true;
}

bool at_end(int unit) {
    Unit& u = require(unit);
    if (u.writing) return true;
    if (!u.loaded) load(u);
    while (u.begin >= u.end)
        if (!fill(u)) return true;
    return false;
}

long record_number(int unit) {
    Unit* u = find(unit);
    return u == nullptr ? 0 : u->record;
}

void set_blank_padding(int unit, bool pad) { require(unit).pad = pad; }

bool blank_padding(int unit) {
    Unit* u = find(unit);
    return u == nullptr || u->pad;
}

bool file_missing(int unit) {
    Unit* u = find(unit);
    return u != nullptr && u->missing;
}

void append_record(int unit, std::string_view record) {
    Unit& u = require(unit);
    if (u.out == nullptr) {
        // Writing a unit opened for reading, or a rewound one, writes the file anew
        // from its start (a sequential write after a rewind ends the file there).
        close_input(u);
        u.out = std::fopen(u.name.c_str(), "wb");
        if (u.out == nullptr) stop_run("tavisk: " + u.name + ": cannot write the file: " + std::strerror(errno), 2);
        u.missing = false;
        u.loaded = false;
    }
    u.writing = true;
    u.pending.append(record);
    u.pending.push_back('\n');
    if (u.pending.size() >= flush_threshold) flush(u);
}

}  // namespace tavisk::io
