/*
 * Turns the rows of store.def into one constant table with an entry per variable, through which
 * other code looks up, sizes and resets the store. The row macros record a variable's address
 * together with small functions that create it or expose its characters, so that variables of
 * different types can be walked alike. Arrays are reached through visit_array, which picks the C++
 * type from the entry's element and rank. The order of creation is worked out from the group
 * numbers on first use and then kept.
 */
#include "state/store_registry.hpp"

#include <type_traits>
#include <string_view>
#include <vector>

#include "state/parm.hpp"

namespace tavisk::store {

namespace {

using namespace tavisk::parm;

// Extents that are worked out from a dimension count rather than being one:
// in 64 bits, so that a count near the top of the 32-bit range gives the
// overflow failure of the creation instead of a wrapped, negative extent.
constexpr std::int64_t twice(std::int32_t count) noexcept { return 2 * static_cast<std::int64_t>(count); }
// The cast comes before the addition: 2147483647 gives 2147483648, where a 32-bit sum would
// overflow.
constexpr std::int64_t plus_one(std::int32_t count) noexcept { return static_cast<std::int64_t>(count) + 1; }
// The larger of the two values: at_least(3, 5) gives 5 and at_least(8, 5) gives 8.
constexpr std::int64_t at_least(std::int32_t count, std::int32_t least) noexcept {
    return count > least ? count : least;
}
// The channel tables: one column per reach, then one per HRU for its grassed
// waterway. The waterways start after the larger of the HRU and reach counts
// (twice the HRU count in a usual project), so that no waterway shares a
// column with a reach when a basin has more reaches than HRUs.
constexpr std::int64_t channel_columns(std::int32_t hrus, std::int32_t reaches) noexcept {
    // With 20 HRUs and 50 reaches this is 20 + 50 = 70 columns; with 100 HRUs and 30 reaches it is
    // 100 + 100 = 200.
    return static_cast<std::int64_t>(hrus) + at_least(hrus, reaches);
}

// The characters of a table: its entries are texts without padding between them.
template <std::size_t N, int Capacity>
std::span<char> table_characters(TextTable<N, Capacity>& table) {
    // The flat view below steps from entry to entry in N characters, so a Text with any extra byte
    // must stop the build.
    static_assert(sizeof(Text<N>) == N);
    return std::span<char>(reinterpret_cast<char*>(table.entries().data()), N * static_cast<std::size_t>(Capacity));
}

// The extents of an array row come as one parenthesised macro argument; this strips the
// parentheses so that they become separate arguments of allocate.
#define PARM_UNPACK(...) __VA_ARGS__
// The type word of a row is pasted onto these names, so a new type word needs an element and a
// length here and a matching case in visit_array.
#define PARM_ELEMENT_real Element::real
#define PARM_ELEMENT_integer Element::integer
#define PARM_ELEMENT_text10 Element::text
#define PARM_TEXT_LENGTH_real 0
#define PARM_TEXT_LENGTH_integer 0
#define PARM_TEXT_LENGTH_text10 10

// The initialisers follow the field order of Entry and must change with it. An array's address is
// cast to its FArray type before it becomes void*, because visit_array casts it back to exactly
// that type. The extents are evaluated when create is called, not when the table is built, so the
// dimension counts must be set by then.
constexpr Entry registry[] = {
#define PARM_SCALAR(type, name, start_routine, start_value)                                                         \
    {#name, Kind::scalar, PARM_ELEMENT_##type, 0, 0, 0, 0, &parm::name, nullptr, nullptr, StartRoutine::start_routine, \
     static_cast<float>(start_value)},
#define PARM_TEXT(length, name, start_routine, start_value)                                     \
    {#name,                                                                                     \
     Kind::text,                                                                                \
     Element::text,                                                                             \
     0,                                                                                         \
     0,                                                                                         \
     length,                                                                                    \
     0,                                                                                         \
     &parm::name,                                                                               \
     nullptr,                                                                                   \
     []() { return std::span<char>(parm::name.chars, length); },                                \
     StartRoutine::start_routine,                                                               \
     static_cast<float>(start_value)},
#define PARM_TABLE(length, name, capacity, start_routine, start_value)                          \
    {#name,                                                                                     \
     Kind::table,                                                                               \
     Element::text,                                                                             \
     0,                                                                                         \
     0,                                                                                         \
     length,                                                                                    \
     capacity,                                                                                  \
     &parm::name,                                                                               \
     nullptr,                                                                                   \
     []() { return table_characters(parm::name); },                                             \
     StartRoutine::start_routine,                                                               \
     static_cast<float>(start_value)},
#define PARM_ARRAY(type, rank, name, group, extents, start_routine, start_value)                                     \
    {#name,                                                                                                          \
     Kind::array,                                                                                                    \
     PARM_ELEMENT_##type,                                                                                            \
     rank,                                                                                                           \
     group,                                                                                                          \
     PARM_TEXT_LENGTH_##type,                                                                                        \
     0,                                                                                                              \
     static_cast<::tavisk::FArray<PARM_CTYPE(type), rank>*>(&parm::name),                                           \
     [](const char* where) { parm::name.allocate(where, #name, PARM_UNPACK extents); },                              \
     nullptr,                                                                                                        \
     StartRoutine::start_routine,                                                                                    \
     static_cast<float>(start_value)},
#include "state/tables/store.def"
};

#undef PARM_UNPACK

// Going through the whole registry once per group keeps the table order within a group.
std::vector<const Entry*> make_creation_order() {
    std::vector<const Entry*> order;
    for (int group = first_creation_group; group <= after_start_values_group; ++group)
        for (const Entry& entry : registry)
            if (entry.is_array() && entry.group == group) order.push_back(&entry);
    // Group 0 would come first by number, so the loop above starts at 1 and this one appends it.
    for (const Entry& entry : registry)
        if (entry.is_array() && entry.group == counting_pass_group) order.push_back(&entry);
    return order;
}

}  // namespace

std::span<const Entry> entries() { return std::span<const Entry>(registry); }

// Linear search for the exact name, case included.
const Entry* find(std::string_view name) {
    for (const Entry& entry : registry)
        if (name == entry.name) return &entry;
    return nullptr;
}

std::span<const Entry* const> creation_order() {
    // Built on the first call only; the pointers stay valid because the registry is static.
    static const std::vector<const Entry*> order = make_creation_order();
    return std::span<const Entry* const>(order);
}

// Only for array entries: visit_array doesn't check the kind and would treat a scalar's address as
// an FArray. The same holds for array_elements.
bool array_allocated(const Entry& entry) {
    bool created = false;
    visit_array(entry, [&](const auto& array) { created = array.allocated(); });
    return created;
}

std::size_t array_elements(const Entry& entry) {
    std::size_t count = 0;
    // Counts elements, not bytes; multiply by element_bytes for the size of the data.
    visit_array(entry, [&](const auto& array) { count = array.size(); });
    return count;
}

std::size_t element_bytes(const Entry& entry) {
    // For a table this is the size of one entry, not of the whole table.
    if (entry.element == Element::text) return static_cast<std::size_t>(entry.text_length);
    return 4;
}

void set_start_value(const Entry& entry) {
    switch (entry.kind) {
        case Kind::scalar:
            if (entry.element == Element::real)
                *static_cast<float*>(entry.object) = entry.start_value;
            else
                *static_cast<std::int32_t*>(entry.object) = static_cast<std::int32_t>(entry.start_value);
            return;
        case Kind::text:
        case Kind::table:
            // Texts and tables are blanked whatever start value their row gives.
            for (char& c : entry.characters()) c = ' ';
            return;
        case Kind::array:
            break;
    }
    visit_array(entry, [&](auto& array) {
        using T = typename std::remove_reference_t<decltype(array)>::value_type;
        // Decided at compile time for each element type, so the cast from float is never
        // instantiated for Text<10>, whose start value is ignored.
        if constexpr (std::is_same_v<T, Text<10>>)
            array.fill(Text<10>());
        else
            array.fill(static_cast<T>(entry.start_value));
    });
}

}  // namespace tavisk::store
