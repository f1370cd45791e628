// Parameter files of any content through ReadParaFromFile: a file is either
// taken whole or changes nothing in the image.
#include "command/parafile.h"
#include "panel/connection.h"
#include "tests/fuzz/fuzz_env.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

using namespace varnik;

namespace {

int file = -1; // an in-memory file that each input replaces

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzzenv::StartProgram();
    file = memfd_create("parafile", 0);
    fuzzenv::popups.chosen = "/proc/self/fd/" + std::to_string(file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (ftruncate(file, 0) != 0 || pwrite(file, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    std::fill(std::begin(panel::conn.pp), std::end(panel::conn.pp), 0xA5A5);
    fuzzenv::popups.texts.clear();
    command::ReadParaFromFile();
    const bool refused =
        std::any_of(fuzzenv::popups.texts.begin(), fuzzenv::popups.texts.end(),
                    [](const std::string &t) { return t.find("NOT LOADED") != std::string::npos; });
    const bool untouched = std::all_of(std::begin(panel::conn.pp), std::end(panel::conn.pp),
                                       [](uint16_t w) { return w == 0xA5A5; });
    if (refused && !untouched) std::abort(); // a refused file must change nothing
    return 0;
}
