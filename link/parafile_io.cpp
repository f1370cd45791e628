#include "link/parafile_io.h"

#include "link/image.h"
#include "rte/arrayfile.h"

namespace varnik::link {

namespace {

constexpr int FieldWidth = 5;

} // namespace

std::string ParaFileText() {
    return rte::ArrayToText(pp, anzpara, FieldWidth);
}

int WriteParaFile(const std::string &path, std::string *why) {
    return rte::ArrayToFile(path.c_str(), pp, anzpara, FieldWidth, why);
}

int ReadParaFile(const std::string &path, std::string *why) {
    return ReadParaFile(path, pp, why);
}

int ReadParaFile(const std::string &path, uint16_t *image, std::string *why) {
    return rte::FileToArray(path.c_str(), image, ImageWords, why);
}

} // namespace varnik::link
