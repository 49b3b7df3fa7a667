// File names as the input files give them: every letter A to Z lower-cased
// and the name moved to the left, so that " Basins.BSN" opens "basins.bsn".
#include "input/input.hpp"
#include "platform/export.hpp"

namespace tavisk {

void caps(Text<13>& file_name) { lower_left_justify(file_name); }

}  // namespace tavisk

// The routine takes a 13-character name and its length; other lengths are
// normalised the same way.
extern "C" TAVISK_EXPORT void caps_(char* file_name, int* length) {
    if (file_name == nullptr || length == nullptr || *length <= 0) return;
    int first = 0;
    while (first < *length && file_name[first] == ' ') ++first;
    for (int k = 0; k < *length; ++k) {
        char c = k + first < *length ? file_name[k + first] : ' ';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        file_name[k] = c;
    }
}
