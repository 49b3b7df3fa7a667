// The in-memory rerun on the demo project: whatever the run before it left
// in the store, a rerun starts from the same state, reads the project again
// and applies its parameter set; the output files hold its run alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../input/input_fixture.hpp"
#include "analysis/analysis.hpp"
#include "input/input.hpp"
#include "platform/io.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"
#include "state/start_state.hpp"
#include "state/store_registry.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// Every byte of the store, variable after variable.
std::vector<std::byte> store_bytes() {
    std::vector<std::byte> bytes;
    for (const store::Entry& entry : store::entries()) {
        if (entry.is_array()) {
            if (!store::array_allocated(entry)) continue;
            store::visit_array(entry, [&](auto& array) {
                const auto raw = std::as_bytes(array.elements());
                bytes.insert(bytes.end(), raw.begin(), raw.end());
            });
        } else if (entry.kind == store::Kind::scalar) {
            const auto* raw = static_cast<const std::byte*>(entry.object);
            bytes.insert(bytes.end(), raw, raw + 4);
        } else {
            const auto chars = std::as_bytes(entry.characters());
            bytes.insert(bytes.end(), chars.begin(), chars.end());
        }
    }
    return bytes;
}

// The first variable whose bytes differ between two copies, for the message.
std::string first_difference(const std::vector<std::byte>& a, const std::vector<std::byte>& b) {
    std::size_t offset = 0;
    for (const store::Entry& entry : store::entries()) {
        std::size_t size = 0;
        if (entry.is_array()) {
            if (!store::array_allocated(entry)) continue;
            size = store::array_elements(entry) * store::element_bytes(entry);
        } else if (entry.kind == store::Kind::scalar) {
            size = 4;
        } else {
            size = entry.characters().size();
        }
        if (offset + size > a.size() || offset + size > b.size()) return "sizes differ";
        if (std::memcmp(a.data() + offset, b.data() + offset, size) != 0) return entry.name;
        offset += size;
    }
    return "none";
}

// What a whole run leaves behind: every array and every real scalar set to
// values that no start value gives.
void leave_a_run_behind() {
    for (const store::Entry& entry : store::entries()) {
        if (std::string(entry.name) == "values") continue;
        if (entry.is_array()) {
            if (!store::array_allocated(entry)) continue;
            store::visit_array(entry, [](auto& array) {
                using T = typename std::remove_reference_t<decltype(array)>::value_type;
                if constexpr (std::is_same_v<T, Text<10>>)
                    array.fill(Text<10>("left"));
                else
                    array.fill(static_cast<T>(7));
            });
        } else if (entry.kind == store::Kind::scalar && entry.element == store::Element::real) {
            *static_cast<float*>(entry.object) = 7.0f;
        }
    }
    wattemp.fill(31.0f);
    eo_30d.fill(5.0f);
    rfqeo_30d.fill(-2.0f);
    tileno3.fill(0.4f);
}

class RerunTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        copy_folder(demo_project());
        const std::string stopped = message_if_stopped([] {
            io::open_output(9999, "stdio.out");
            getallo();
            allocate_parms();
            keep_start_state();
            read_project();
            iscen = 1;
        });
        ASSERT_EQ(stopped, "") << "reading the demo project stopped";
    }
    // Curve number x (70 unless given) for every HRU.
    std::string run(std::int32_t number, double x = 70.0) {
        static std::vector<std::int32_t> objects(max_objects, 0);
        static const std::int32_t code = 10, count = 5000, method = 1;
        return message_if_stopped([&] { rerun(&x, 1, &code, objects.data(), &count, number, &method, 0); });
    }
};

TEST_F(RerunTest, EveryRerunStartsFromTheSameState) {
    const std::string first = run(1);
    // This build may lack the writers or the land phase: both reruns must
    // then stop at the same routine, after the reading and the change.
    EXPECT_TRUE(first.empty() || is_not_built_message(first)) << first;
    const std::vector<std::byte> after_first = store_bytes();
    for (int j = 1; j <= nhru; ++j) EXPECT_EQ(cn2(j), 70.0f) << j;

    leave_a_run_behind();
    for (int unit : {9995, 9996, 11123, 17}) io::write_list(unit, "left by the run before");
    const std::string second = run(2);
    EXPECT_EQ(second, first);
    const std::vector<std::byte> after_second = store_bytes();
    EXPECT_TRUE(after_second == after_first) << "first variable that differs: "
                                             << first_difference(after_first, after_second);

    // Another set in between changes nothing for the next run of the first.
    EXPECT_EQ(run(3, 55.0), first);
    for (int j = 1; j <= nhru; ++j) EXPECT_EQ(cn2(j), 55.0f) << j;
    EXPECT_EQ(run(4), first);
    EXPECT_TRUE(store_bytes() == after_first) << "first variable that differs: "
                                              << first_difference(after_first, store_bytes());

    // The output files of the master control file hold this run alone.
    for (const char* file : {"output.pst", "output.sub", "hyd.out", "rch.dat", "temp"})
        EXPECT_EQ(text_of(file).find("left by the run before"), std::string::npos) << file;
    const std::vector<std::string> stdio = lines_of("stdio.out");
    EXPECT_NE(std::find(stdio.begin(), stdio.end(), " simulation            4"), stdio.end());
}

// A parameter study of the basin melt base temperature: the subbasins took
// the basin value when the project was read, and the changed value reaches
// them, so the snow melts otherwise.
TEST_F(RerunTest, TheBasinMeltTemperatureReachesTheSubbasins) {
    static std::vector<std::int32_t> objects(max_objects, 0);
    static const std::int32_t code = 37, count = 0, method = 1;
    auto melt_with = [&](double x, std::int32_t number) {
        const std::string stopped =
            message_if_stopped([&] { rerun(&x, 1, &code, objects.data(), &count, number, &method, 0); });
        EXPECT_EQ(stopped, "");
        for (int sub = 1; sub <= subtot; ++sub) EXPECT_EQ(sub_smtmp(sub), static_cast<float>(x)) << sub;
        return wshdaao(36);
    };
    const float cold = melt_with(0.0, 1);
    const float warm = melt_with(4.0, 2);
    // A higher base melts less of the pack on each warm day; more of it is
    // left to sublimate.
    EXPECT_GT(cold, 0.0f);
    EXPECT_LT(warm, 0.95f * cold);
}

// A parameter study of any basin snow parameter (highest and lowest melt
// factor, snowfall and melt base temperature): the subbasins took the basin
// value when the project was read, and each rerun's value reaches them.
TEST_F(RerunTest, EachBasinSnowParameterReachesTheSubbasins) {
    struct Case {
        std::int32_t code;
        float& (*subbasin)(std::int32_t);
    };
    const Case cases[] = {
        {34, [](std::int32_t s) -> float& { return sub_smfmx(s); }},
        {35, [](std::int32_t s) -> float& { return sub_smfmn(s); }},
        {36, [](std::int32_t s) -> float& { return sub_sftmp(s); }},
        {37, [](std::int32_t s) -> float& { return sub_smtmp(s); }},
    };
    static std::vector<std::int32_t> objects(max_objects, 0);
    static const std::int32_t count = 0, method = 1;
    std::int32_t number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        for (double x : {1.0, 3.0}) {
            const std::string stopped =
                message_if_stopped([&] { rerun(&x, 1, &c.code, objects.data(), &count, ++number, &method, 0); });
            EXPECT_EQ(stopped, "");
            for (int sub = 1; sub <= subtot; ++sub) EXPECT_EQ(c.subbasin(sub), static_cast<float>(x)) << sub;
        }
    }
}

}  // namespace
}  // namespace tavisk::testing
