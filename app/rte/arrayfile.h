// Arrays of unsigned 16-bit values as ASCII files.
#pragma once

#include <cstdint>

namespace varnik::app::rte {

int ArrayToFile(const char *fileName, const uint16_t *array, int count, int fieldWidth);
int FileToArray(const char *fileName, uint16_t *array, int count);

} // namespace varnik::app::rte
