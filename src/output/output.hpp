#pragma once
// Routines of the output subsystem that other parts of the library call.

namespace tavisk {

// ---- Writers that the entry routine and the time loops call and later work
// builds: std1, std2, std3, headout, writed, soil_write, writem, finalbal,
// writeaa, pestw, closefiles ----
void std1();
void std2();
void std3();
void headout();
void writed();
void soil_write();
void writem();
void finalbal();
void writeaa();
void pestw();
void closefiles();

}  // namespace tavisk
