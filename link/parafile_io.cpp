/*
 * Passes parameter images to the rte array routines as ImageWords words, for text, writing and
 * reading alike.
 */
#include "link/parafile_io.h"

#include "link/protocol.h"
#include "rte/arrayfile.h"

namespace varnik::link {

namespace {

// Five digits hold the largest word, 65535.
constexpr int FieldWidth = 5;

} // namespace

std::string ParaFileText(const uint16_t *image) {
    return rte::ArrayToText(image, ImageWords, FieldWidth);
}

int WriteParaFile(const std::string &path, const uint16_t *image, std::string *why) {
    return rte::ArrayToFile(path.c_str(), image, ImageWords, FieldWidth, why);
}

// Reading takes no field width, unlike the two writers.
int ReadParaFile(const std::string &path, uint16_t *image, std::string *why) {
    return rte::FileToArray(path.c_str(), image, ImageWords, why);
}

} // namespace varnik::link
