#pragma once
// The registry of the store: one entry per variable, made from the same tables
// as the declarations, so that the creation, the release, the start values,
// the scenario save and the tests can walk over the store row by row.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/farray.hpp"
#include "platform/text.hpp"

namespace tavisk::store {

enum class Kind : std::uint8_t { scalar, text, table, array };
enum class Element : std::uint8_t { real, integer, text };
// The routine that gives a variable its start value; `creation` marks the
// arrays that the creation sets to 0 once, because they are read before any
// routine writes them.
enum class StartRoutine : std::uint8_t { none, creation, zero0, zero1, zero2a, zero2b, zeroini };

// Creation groups: allocate_parms creates groups 1 to 17 in order, has the
// start values set and then creates group 18. Group 0 is the pesticide-use
// flag list, which the counting pass creates; it is released after the rest.
inline constexpr int counting_pass_group = 0;
inline constexpr int first_creation_group = 1;
inline constexpr int last_creation_group = 17;
inline constexpr int after_start_values_group = 18;

struct Entry {
    const char* name;
    Kind kind;
    Element element;
    std::int8_t rank;         // arrays: 1 to 3; 0 for the others
    std::int8_t group;        // arrays: the creation group; 0 for the others
    std::int32_t text_length; // characters of a text or of one table entry or array element
    std::int32_t capacity;    // tables: the number of entries
    void* object;             // the variable: the scalar, Text, TextTable or FArray
    void (*create)(const char* where);  // arrays: creates it from the dimension counts
    std::span<char> (*characters)();    // texts and tables: every character, entry after entry
    StartRoutine start_routine;
    float start_value;

    bool is_array() const noexcept { return kind == Kind::array; }
};

// Every variable of the store, in the order of the tables.
std::span<const Entry> entries();
// The entry of a variable, or nullptr.
const Entry* find(std::string_view name);
// The arrays in the order in which allocate_parms creates them (groups 1 to 17,
// then 18), with `pstflg` last: the order of the release.
std::span<const Entry* const> creation_order();

// Calls f with the array of an array entry as its own FArray<T, Rank>.
template <class F>
void visit_array(const Entry& entry, F&& f) {
    switch (entry.element) {
        case Element::real:
            switch (entry.rank) {
                case 1: f(*static_cast<FArray<float, 1>*>(entry.object)); return;
                case 2: f(*static_cast<FArray<float, 2>*>(entry.object)); return;
                default: f(*static_cast<FArray<float, 3>*>(entry.object)); return;
            }
        case Element::integer:
            switch (entry.rank) {
                case 1: f(*static_cast<FArray<std::int32_t, 1>*>(entry.object)); return;
                case 2: f(*static_cast<FArray<std::int32_t, 2>*>(entry.object)); return;
                default: f(*static_cast<FArray<std::int32_t, 3>*>(entry.object)); return;
            }
        case Element::text:
            f(*static_cast<FArray<Text<10>, 1>*>(entry.object));
            return;
    }
}

// Whether the array of an entry is created, and its elements and their bytes.
bool array_allocated(const Entry& entry);
std::size_t array_elements(const Entry& entry);
std::size_t element_bytes(const Entry& entry);

// Sets the variable of an entry to its start value: every element of an
// array over the extents it was created with, every entry of a table and
// every character of a text to blanks.
void set_start_value(const Entry& entry);

}  // namespace tavisk::store
