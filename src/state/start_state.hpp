#pragma once
// The state of the store at its creation, for the analysis reruns: every
// rerun must start from the state that the first run started its reading
// from, whatever the run before it left behind.
namespace tavisk {

// Keeps the scalars, texts and tables of the store as they stand right after
// the creation of the arrays and their start values (the arrays need no copy:
// they are created filled with 0). Called once per call of the library.
void keep_start_state();
// Puts the store back to the kept state: every scalar, text and table to its
// kept value and every array to 0, as at its creation, except the values
// that belong to the call rather than to a run (the version line, the run
// date and time, the scenario number and count, the seed of the calibration
// shuffle). The start-value routines follow as usual.
void restore_start_state();
// Whether keep_start_state has run since the library was loaded.
bool start_state_kept();

}  // namespace tavisk
