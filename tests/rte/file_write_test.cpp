// A file replaced whole keeps the permissions it had; a new one gets what the
// umask allows.
#include "rte/file_write.h"
#include "tests/support/test_env.h"

#include <QTemporaryDir>
#include <sys/stat.h>

using namespace varnik::rte;

namespace {

// The mask drops the file type from st_mode and keeps the permission bits; a file that cannot be
// examined gives 0.
mode_t Mode(const std::string &path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(ReplaceFile, KeepsThePermissionsOfTheFileItReplaces) {
    const QTemporaryDir dir;
    const std::string path = dir.filePath("set.dat").toStdString();
    // The umask belongs to the whole process, so it is put back at the end. 0666 less 027 is 0640.
    const mode_t mask = ::umask(027);
    EXPECT_EQ(ReplaceFile(path, "new\n"), 0);
    EXPECT_EQ(Mode(path), 0640u) << "a new file: rw-rw-rw- less the umask";
    // Under this umask 0644 and 0660 would both shrink to 0640 if it were applied again. 0400
    // denies writing even to the owner, yet the file must be replaced.
    for (mode_t mode : {0600u, 0644u, 0660u, 0400u}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        EXPECT_EQ(ReplaceFile(path, "replaced\n"), 0);
        EXPECT_EQ(Mode(path), mode);
        EXPECT_EQ(testenv::ReadFile(path), "replaced\n");
    }
    ::umask(mask);
}

} // namespace
