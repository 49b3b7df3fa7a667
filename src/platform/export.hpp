#pragma once
// Symbols that the library exports; everything else has hidden visibility.
#define TAVISK_EXPORT __attribute__((visibility("default")))
