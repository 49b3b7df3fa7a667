// The store as the library exports it: the dynamic symbol table, and a fresh
// copy of the library loaded on its own.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "../scratch_folder.hpp"
#include "platform/farray.hpp"
#include "state/store_registry.hpp"

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer_build = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_sanitizer_build = true;
#else
constexpr bool address_sanitizer_build = false;
#endif
#else
constexpr bool address_sanitizer_build = false;
#endif

namespace {

using tavisk::store::Entry;
using tavisk::store::Kind;

// A copy of the library of its own, loaded from a file of its own in a
// temporary folder: a second load of the same file would hand back the
// instance loaded first, with the state an earlier test left in it.
class PrivateLibrary {
public:
    PrivateLibrary() {
        const std::string copy = folder_.path("libTavisk-copy.so");
        std::filesystem::copy_file(TAVISK_LIBRARY, copy);
        handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    ~PrivateLibrary() {
        if (handle_ != nullptr) dlclose(handle_);
    }
    PrivateLibrary(const PrivateLibrary&) = delete;
    PrivateLibrary& operator=(const PrivateLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    void* symbol(const std::string& name) const { return dlsym(handle_, name.c_str()); }
    template <class F>
    F* routine(const std::string& name) const {
        return reinterpret_cast<F*>(symbol(name));
    }

private:
    tavisk::testing::ScratchFolder folder_{"tavisk-library"};
    void* handle_ = nullptr;
};

struct Symbol {
    char type = '?';
    long size = -1;
};

// The defined dynamic symbols of the library, as nm lists them.
std::map<std::string, Symbol> exported_symbols() {
    std::map<std::string, Symbol> symbols;
    FILE* pipe = popen("nm -D --defined-only -S '" TAVISK_LIBRARY "'", "r");
    if (pipe == nullptr) return symbols;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream fields(line);
        std::string a, b, c, d;
        fields >> a >> b >> c >> d;
        Symbol s;
        if (!d.empty()) {  // address, size, type, name
            s.type = c[0];
            s.size = std::stol(b, nullptr, 16);
            symbols[d] = s;
        } else if (!c.empty()) {  // address, type, name
            s.type = b[0];
            symbols[c] = s;
        }
    }
    pclose(pipe);
    return symbols;
}

TEST(StoreExports, EveryStoreVariableAndNothingElseOfTheStore) {
    const std::map<std::string, Symbol> symbols = exported_symbols();
    ASSERT_FALSE(symbols.empty()) << "nm gave no symbols for " TAVISK_LIBRARY;

    const std::string prefix = "__parm_MOD_";
    std::set<std::string> exported;
    for (const auto& [name, symbol] : symbols) {
        if (name.rfind(prefix, 0) == 0) exported.insert(name.substr(prefix.size()));
        // The store's own C++ names and its registry stay hidden.
        EXPECT_EQ(name.find("6tavisk4parm"), std::string::npos) << name;
        EXPECT_EQ(name.find("6tavisk5store"), std::string::npos) << name;
    }
    std::set<std::string> declared;
    for (const Entry& e : tavisk::store::entries()) declared.insert(e.name);
    for (const std::string& name : declared) EXPECT_TRUE(exported.count(name)) << "not exported: " << name;
    for (const std::string& name : exported) EXPECT_TRUE(declared.count(name)) << "not in the tables: " << name;

    // Scalars are the variables themselves: 4 bytes, or N for text(N). The
    // address sanitizer pads every global with a red zone, which nm counts.
    if (!address_sanitizer_build) {
        EXPECT_EQ(symbols.at("__parm_MOD_mhru").size, 4);
        EXPECT_EQ(symbols.at("__parm_MOD_sftmp").size, 4);
        EXPECT_EQ(symbols.at("__parm_MOD_prog").size, 80);
        EXPECT_EQ(symbols.at("__parm_MOD_sol_no3").size, static_cast<long>(sizeof(tavisk::FArray<float, 2>)));
    
    }
    for (const char* routine : {"allocate_parms_", "deallocate_parms_"}) {
        ASSERT_TRUE(symbols.count(routine)) << routine;
        EXPECT_EQ(symbols.at(routine).type, 'T') << routine;
    }
    ASSERT_TRUE(symbols.count("gasblk_"));
    ASSERT_TRUE(symbols.count("iopar_"));
    if (!address_sanitizer_build) {
        EXPECT_EQ(symbols.at("gasblk_").size, 4);
        EXPECT_EQ(symbols.at("iopar_").size, 8);
    }
}

// A copy of the library loaded on its own holds the store as at load: numeric
// scalars 0, texts and tables blank, no array created; its exported routines
// create and release the arrays that its symbols name.
TEST(StoreExports, LoadedLibraryStoreThroughItsSymbols) {
    const PrivateLibrary library;
    ASSERT_TRUE(library.loaded()) << dlerror();
    auto symbol = [&](const std::string& name) { return library.symbol(name); };

    for (const Entry& e : tavisk::store::entries()) {
        void* address = symbol(std::string("__parm_MOD_") + e.name);
        ASSERT_NE(address, nullptr) << e.name;
        switch (e.kind) {
            case Kind::scalar:
                if (e.element == tavisk::store::Element::real)
                    EXPECT_EQ(*static_cast<float*>(address), 0.0f) << e.name;
                else
                    EXPECT_EQ(*static_cast<std::int32_t*>(address), 0) << e.name;
                break;
            case Kind::text:
            case Kind::table: {
                // The characters lie at the same place in the library's copy.
                const std::ptrdiff_t offset = e.characters().data() - static_cast<char*>(e.object);
                const char* chars = static_cast<char*>(address) + offset;
                const std::string text(chars, e.characters().size());
                EXPECT_EQ(text.find_first_not_of(' '), std::string::npos) << e.name;
                break;
            }
            case Kind::array: {
                Entry theirs = e;
                theirs.object = address;
                EXPECT_FALSE(tavisk::store::array_allocated(theirs)) << e.name;
                break;
            }
        }
    }
    EXPECT_EQ(static_cast<std::int32_t*>(symbol("gasblk_"))[0], 0);

    // Count a project by hand through the symbols, then create and release.
    const std::map<std::string, std::int32_t> counts = {
        {"mhru", 5},  {"msub", 2},  {"mch", 2},   {"mres", 1},  {"mhyd", 6},  {"mlyr", 4},  {"mnr", 2},
        {"mcr", 2},   {"mapp", 2},  {"mgr", 2},   {"mcut", 2},  {"mpst", 2},  {"mpdb", 3},  {"mcrdb", 3},
        {"mfdb", 3},  {"mtil", 3},  {"mudb", 3},  {"mrech", 1}, {"mrecd", 1}, {"mrecm", 1}, {"mrecy", 1},
        {"mrecc", 1}, {"morve", 0}, {"nsave", 0}, {"nauto", 0}, {"myr", 3},   {"mstep", 2}, {"mrg", 1},
        {"mfcst", 1}};
    for (const auto& [name, value] : counts) *static_cast<std::int32_t*>(symbol("__parm_MOD_" + name)) = value;
    auto* flags = static_cast<tavisk::FArray<std::int32_t, 1>*>(symbol("__parm_MOD_pstflg"));
    flags->allocate("getallo", "pstflg", 3);

    auto create = reinterpret_cast<void (*)()>(symbol("allocate_parms_"));
    auto release = reinterpret_cast<void (*)()>(symbol("deallocate_parms_"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(release, nullptr);
    create();
    auto* soil_no3 = static_cast<tavisk::FArray<float, 2>*>(symbol("__parm_MOD_sol_no3"));
    ASSERT_TRUE(soil_no3->allocated());
    EXPECT_EQ(soil_no3->extent(1), 4);
    EXPECT_EQ(soil_no3->extent(2), 5);
    EXPECT_EQ(*static_cast<std::int32_t*>(symbol("__parm_MOD_mvaro")), 33);
    release();
    EXPECT_FALSE(soil_no3->allocated());
    EXPECT_FALSE(flags->allocated());
}

// Routines called as a host calls them: by name through the loaded library,
// every argument by pointer.
TEST(StoreExports, RoutinesThroughTheirCInterface) {
    const PrivateLibrary library;
    ASSERT_TRUE(library.loaded()) << dlerror();

    // The S-curve x / (x + exp(a - b x)) through (1, 0.5) and (2, 0.8):
    // 1/0.5 - 1 = 1 gives a - b = 0, 2/0.8 - 2 = 0.5 gives a - 2b = ln 0.5,
    // so a = b = ln 2.
    auto* ascrv = library.routine<void(float*, float*, float*, float*, float*, float*)>("ascrv_");
    ASSERT_NE(ascrv, nullptr);
    float y1 = 0.5f, y2 = 0.8f, x1 = 1.0f, x2 = 2.0f, a = 0.0f, b = 0.0f;
    ascrv(&y1, &y2, &x1, &x2, &a, &b);
    EXPECT_NEAR(a, 0.693147f, 1e-5f);
    EXPECT_NEAR(b, 0.693147f, 1e-5f);

    // Day of the year from the leap-year table of month starts: 15 March is
    // day 31 + 28 + 15 = 74, 29 February day 60, month 0 no day.
    auto* jdt = library.routine<std::int32_t(std::int32_t*, std::int32_t*, std::int32_t*)>("jdt_");
    ASSERT_NE(jdt, nullptr);
    std::int32_t month_starts[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
    std::int32_t day = 15, month = 3;
    EXPECT_EQ(jdt(month_starts, &day, &month), 74);
    day = 29;
    month = 2;
    EXPECT_EQ(jdt(month_starts, &day, &month), 60);
    month = 0;
    EXPECT_EQ(jdt(month_starts, &day, &month), 0);

    // A file name of 13 characters, lower-cased and moved to the left.
    auto* caps = library.routine<void(char*, int*)>("caps_");
    ASSERT_NE(caps, nullptr);
    char name[14] = "  Basin.BSN  ";
    int length = 13;
    caps(name, &length);
    EXPECT_EQ(std::string(name, 13), "basin.bsn    ");
}

}  // namespace
