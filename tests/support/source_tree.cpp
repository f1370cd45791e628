// The source tree the tests were built from; its folder comes from the build.
#include "tests/support/test_env.h"

namespace testenv {

std::string SourcePath(const std::string &relative) {
    return std::string(VARNIK_SOURCE_DIR) + "/" + relative;
}

} // namespace testenv
