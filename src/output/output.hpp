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

// ---- Daily rows that the subbasin hand-over writes: hruday, impndday, subday ----
// The HRU row and the pond and wetland row of HRU ihru.
void hruday();
void impndday();
// The row of subbasin inum1.
void subday();

}  // namespace tavisk
