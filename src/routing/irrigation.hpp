#pragma once
// What the irrigation from reaches and reservoirs shares: the trigger of an
// HRU's next application and the settings it reads, bounded by the
// operations the HRU's management has.

namespace tavisk::irrigation {

enum class Kind { none, scheduled, automatic };

// Whether HRU k irrigates today, from its next scheduled operation nirr(k) of
// rotation year nro(k) or its automatic setting nair(k). A slot past the
// scheduled irrigations of the year never triggers.
Kind trigger(int k);

// Depth, mm, that HRU k asks for: the scheduled amount (the profile's field
// capacity when it is not given) or, automatic, the field capacity.
float wanted_depth(int k, Kind kind);

// Efficiency of the setting in force: the source gives the applied water
// divided by it (1 when the setting has none).
float efficiency(int k);

}  // namespace tavisk::irrigation
