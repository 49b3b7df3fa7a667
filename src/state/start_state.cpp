// The kept state of the store at its creation. Resetting from one list of
// every variable, rather than from lists of the values a run changes, leaves
// nothing of a previous run behind: a value that no start-value routine and
// no reader sets (a carried water temperature, a 30-day window, a lag store)
// starts every rerun where it started the first run.
#include "state/start_state.hpp"

#include <cstring>
#include <string_view>
#include <vector>

#include "state/parm.hpp"
#include "state/store_registry.hpp"

namespace tavisk {

namespace {

// Values of the call, not of a run: the version line (each rerun writes its
// own), the date and time of the call shown on the title pages, the scenario
// number and count decided before the analysis, and the random state of the
// calibration shuffle, which must go on from run to run.
bool belongs_to_the_call(std::string_view name) {
    return name == "prog" || name == "values" || name == "iscen" || name == "scenario" || name == "iseed";
}

std::span<std::byte> bytes_of(const store::Entry& entry) {
    switch (entry.kind) {
        case store::Kind::scalar:
            return {static_cast<std::byte*>(entry.object), 4};
        case store::Kind::text:
        case store::Kind::table: {
            const std::span<char> chars = entry.characters();
            return std::as_writable_bytes(chars);
        }
        case store::Kind::array: break;
    }
    return {};
}

std::vector<std::byte>& kept_bytes() {
    static std::vector<std::byte> kept;
    return kept;
}
bool kept_flag = false;

}  // namespace

void keep_start_state() {
    std::vector<std::byte>& kept = kept_bytes();
    kept.clear();
    for (const store::Entry& entry : store::entries()) {
        if (entry.is_array()) continue;
        const std::span<std::byte> bytes = bytes_of(entry);
        kept.insert(kept.end(), bytes.begin(), bytes.end());
    }
    kept_flag = true;
}

bool start_state_kept() { return kept_flag; }

void restore_start_state() {
    const std::vector<std::byte>& kept = kept_bytes();
    std::size_t offset = 0;
    for (const store::Entry& entry : store::entries()) {
        if (entry.is_array()) {
            if (belongs_to_the_call(entry.name) || !store::array_allocated(entry)) continue;
            store::visit_array(entry, [](auto& array) {
                using T = typename std::remove_reference_t<decltype(array)>::value_type;
                array.fill(T{});
            });
            continue;
        }
        const std::span<std::byte> bytes = bytes_of(entry);
        if (!belongs_to_the_call(entry.name) && offset + bytes.size() <= kept.size())
            std::memcpy(bytes.data(), kept.data() + offset, bytes.size());
        offset += bytes.size();
    }
}

}  // namespace tavisk
