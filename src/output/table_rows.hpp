#pragma once
// What the HRU, subbasin, reach, sediment and impoundment tables share: the
// period of a row, where the HRU and reach rows go in each scenario, the
// land cover name of an HRU and the row formats that carry the calendar year
// right after the last printed value.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "state/parm.hpp"

namespace tavisk::output {

enum class Period : std::uint8_t { day, month, year, average_annual };

// Where the HRU and reach rows of the running scenario go: the primary file
// of the first scenario (with the calendar year at the end of the row under
// project option 2), the second file in both runs of project option 1, and
// nowhere in a later scenario of the other options. Unit 0: no row.
struct Destination {
    int unit = 0;
    bool with_year = false;
};
inline Destination scenario_destination(int primary_unit, int second_unit) {
    if (parm::isproj == 1) return {second_unit, false};
    if (parm::iscen == 1 && parm::isproj == 0) return {primary_unit, false};
    if (parm::iscen == 1 && parm::isproj == 2) return {primary_unit, true};
    return {};
}

// The code of the plant in the HRU's current rotation year and crop slot, or
// `none` when the slot holds no plant.
inline std::string_view land_cover(int hru, std::string_view none) {
    using namespace tavisk::parm;
    const int year = nro(hru);
    const int crop = icr(hru);
    int plant = 0;
    if (year >= 1 && year <= idplt.extent(1) && crop >= 1 && crop <= idplt.extent(2)) plant = idplt(year, crop, hru);
    if (plant < 1 || plant > cpnm.capacity) return none;
    return cpnm(plant).view();
}

// The row format of project option 2 for `count` printed values: the fixed
// head, `count` value fields of `field`, then a blank and the year in four
// columns right after the last value. Each count's text is made once and kept
// (the format cache keys on it), so no row builds a text.
template <std::size_t Largest>
class YearFormats {
public:
    YearFormats(std::string_view head, std::string_view field) : head_(head), field_(field) {}
    std::string_view text(int count) {
        std::string& made = made_[static_cast<std::size_t>(count)];
        if (made.empty()) {
            made = std::string(head_);
            if (count > 0) made += "," + std::to_string(count) + std::string(field_);
            made += ",1x,i4)";
        }
        return made;
    }

private:
    std::string_view head_;
    std::string_view field_;
    std::array<std::string, Largest + 1> made_{};
};

}  // namespace tavisk::output
