#pragma once
// Routines of the weather of the day that other parts of the library call.
#include <cstdint>

namespace tavisk {

// ---- Weather of the day: clicon, pmeas, tmeas, smeas, hmeas, wmeas, pgen,
// pgenhr, weatgn, tgen, clgen, slrgen, rhgen, wndgen ----

// The day's weather of every HRU, measured or generated (once a day, after
// the day's initialisation).
void clicon();
// The elevation bands of subbasin s: the number of bands used (0 when the
// subbasin has none) and the weight of each in weight[0 .. used - 1], its
// share of the subbasin. The weather, the snow and the sublimation all weight
// the bands by these, so that the water of the bands adds up to the HRU's.
int band_weights(std::int32_t s, float (&weight)[10]);
// Measured-weather readers of the day: precipitation, temperature, solar
// radiation, relative humidity and wind speed; a missing value is generated.
void pmeas();
void tmeas();
void smeas();
void hmeas();
void wmeas();

// Weather generators for HRU j, from the monthly statistics of its subbasin.
// Order within a day: pgen before tgen, slrgen and rhgen (they read subp);
// weatgn before tgen and slrgen; clgen before slrgen.
void pgen(std::int32_t j);    // wet or dry day and the amount: subp
void pgenhr(std::int32_t j);  // split of subp into rainsub steps and hhsubp hours; al5
void weatgn(std::int32_t j);  // today's residuals wgncur
void tgen(std::int32_t j);    // tmx, tmn
void clgen(std::int32_t j);   // npcp, dayl, hru_rmx, frad
// The day's sun of HRU j without its wet/dry state: dayl, hru_rmx, frad. The
// radiation reader needs it before the day's rain may be known.
void astronomy(std::int32_t j);
void slrgen(std::int32_t j);  // hru_ra
void rhgen(std::int32_t j);   // rhd
void wndgen(std::int32_t j);  // u10

}  // namespace tavisk
