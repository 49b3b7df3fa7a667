// Whole runs of the demo project with one of its files changed. The input
// picks the file and the change: its first byte the file, the second how the
// bytes after the fourth go in (written over the file's own, put in, put in
// place of the rest of the file, or put in place of one line), the third and
// fourth where. Whatever the change, the run completes or stops with a
// message, within a time limit, and leaves no NaN or infinity in any file it
// writes, unless the changed file itself spells a number that is not finite
// as a 32-bit real (a NaN, an infinity, or a value past the largest real).
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"
#include "state/store_registry.hpp"

namespace fs = std::filesystem;

namespace {

// A run that takes longer than this is a finding: the demo runs in well under
// a second, also under the sanitizers.
constexpr double run_limit_seconds = 30.0;

struct Project {
    std::map<std::string, std::string> files;  // the demo's files by name
    std::vector<std::string> names;
    fs::path folder;  // where each run takes place
};

Project& project() {
    static Project demo;
    return demo;
}

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The occurrences of text that may read as a number that is not finite:
// "nan" and "inf" in any case, and numbers beyond the largest 32-bit real.
int non_finite_texts(const std::string& text) {
    int count = 0;
    std::string lower(text.size(), ' ');
    for (std::size_t k = 0; k < text.size(); ++k)
        lower[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])));
    for (const char* word : {"nan", "inf"})
        for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) ++count;
    for (std::size_t k = 0; k < text.size();) {
        if (std::isdigit(static_cast<unsigned char>(text[k])) || text[k] == '.') {
            std::size_t end = k;
            while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                         text[end] == 'e' || text[end] == 'E' || text[end] == 'd' ||
                                         text[end] == 'D' || text[end] == '+' || text[end] == '-'))
                ++end;
            std::string token = text.substr(k, end - k);
            for (char& c : token)
                if (c == 'd' || c == 'D') c = 'e';
            const double value = std::strtod(token.c_str(), nullptr);
            if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) ++count;
            k = end;
        } else {
            ++k;
        }
    }
    return count;
}

// The store as a freshly loaded library has it: no array, every scalar at its
// start value, every text blank.
void reset_store() {
    using namespace tavisk;
    for (const store::Entry* entry : store::creation_order())
        if (store::array_allocated(*entry)) store::visit_array(*entry, [](auto& array) { array.deallocate(); });
    for (const store::Entry& e : store::entries()) {
        if (e.kind == store::Kind::scalar) {
            if (e.element == store::Element::integer)
                *static_cast<std::int32_t*>(e.object) = static_cast<std::int32_t>(e.start_value);
            else
                *static_cast<float*>(e.object) = e.start_value;
        } else if (e.kind == store::Kind::text || e.kind == store::Kind::table) {
            for (char& c : e.characters()) c = ' ';
        }
    }
}

// Options of the fuzzer that suit this target, unless they are given: a run
// that does not end at all is caught by the fuzzer's own time limit, twice
// the limit of a run; and the changes may be long from the start (a run
// takes seconds under the sanitizers, too few for the input length to grow
// at the fuzzer's usual pace).
void add_options(int* argc, char*** argv) {
    static std::vector<char*> arguments;
    static std::string options[] = {"-timeout=" + std::to_string(static_cast<int>(2 * run_limit_seconds)),
                                    "-len_control=0"};
    bool given[std::size(options)] = {};
    for (int k = 0; k < *argc; ++k) {
        arguments.push_back((*argv)[k]);
        for (std::size_t option = 0; option < std::size(options); ++option) {
            const std::string& text = options[option];
            if (std::strncmp((*argv)[k], text.c_str(), text.find('=') + 1) == 0) given[option] = true;
        }
    }
    for (std::size_t option = 0; option < std::size(options); ++option)
        if (!given[option]) arguments.push_back(options[option].data());
    *argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    *argv = arguments.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    add_options(argc, argv);
    Project& demo = project();
    for (const auto& entry : fs::directory_iterator(TAVISK_DEMO_DIR)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        demo.files[name] = file_text(entry.path());
        demo.names.push_back(name);
    }
    // In name order, so that an input picks the same file on every machine.
    std::sort(demo.names.begin(), demo.names.end());
    std::string pattern = (fs::temp_directory_path() / "tavisk-fuzz-project-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("tavisk-fuzz-project");
        std::abort();
    }
    demo.folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(project().folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Project& demo = project();
    if (demo.names.empty()) return 0;

    // The changed file.
    const std::string& name = demo.names[size > 0 ? data[0] % demo.names.size() : 0];
    const std::string& original = demo.files[name];
    std::string changed = original;
    if (size >= 4) {
        const std::string bytes(reinterpret_cast<const char*>(data + 4), size - 4);
        const std::size_t at = (static_cast<std::size_t>(data[2]) << 8 | data[3]) % (original.size() + 1);
        switch (data[1] % 4) {
            case 0: changed.replace(at, std::min(bytes.size(), changed.size() - at), bytes); break;
            case 1: changed.insert(at, bytes); break;
            case 2: changed = changed.substr(0, at) + bytes; break;
            default: {
                // One whole line: the line in which `at` falls.
                const std::size_t begin = changed.rfind('\n', at == 0 ? 0 : at - 1);
                const std::size_t first = begin == std::string::npos || at == 0 ? 0 : begin + 1;
                const std::size_t end = changed.find('\n', first);
                changed.replace(first, (end == std::string::npos ? changed.size() : end) - first, bytes);
                break;
            }
        }
    }
    const bool non_finite_input = non_finite_texts(changed) > non_finite_texts(original);

    // A fresh copy of the demo with the change.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(demo.folder)) fs::remove_all(entry.path(), ignored);
    for (const auto& [file, text] : demo.files) write_text(demo.folder / file, file == name ? changed : text);

    const fs::path previous = fs::current_path();
    fs::current_path(demo.folder);
    const auto start = std::chrono::steady_clock::now();
    try {
        tavisk::kolv2005();
    } catch (const tavisk::RunStopped&) {
        // A stop with its message is a sound end of a run on bad input.
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    tavisk::io::close_all();
    reset_store();
    fs::current_path(previous);

    if (seconds > run_limit_seconds) {
        std::fprintf(stderr, "tavisk-fuzz-project: the run took %.1f s, more than %.0f s\n", seconds, run_limit_seconds);
        std::abort();
    }
    if (!non_finite_input) {
        for (const auto& entry : fs::directory_iterator(demo.folder)) {
            const std::string file = entry.path().filename().string();
            if (demo.files.count(file) != 0 || !entry.is_regular_file()) continue;
            const std::string text = file_text(entry.path());
            for (const char* word : {"NaN", "Infinity"}) {
                const std::size_t at = text.find(word);
                if (at == std::string::npos) continue;
                const std::size_t line_start = text.rfind('\n', at);
                const std::size_t from = line_start == std::string::npos ? 0 : line_start + 1;
                std::fprintf(stderr, "tavisk-fuzz-project: %s in %s (changed file %s): %s\n", word, file.c_str(),
                             name.c_str(), text.substr(from, text.find('\n', at) - from).c_str());
                std::abort();
            }
        }
    }
    return 0;
}
