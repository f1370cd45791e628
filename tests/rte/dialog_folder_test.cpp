// Where file dialogs open: the folder last used while it is still a folder
// the operator may write and not the program's own, else the data folder.
#include "rte/dialog_folder.h"
#include "rte/utility.h"
#include "tests/support/test_env.h"

#include <QTemporaryDir>
#include <filesystem>

using namespace varnik::rte;

namespace {

TEST(DialogFolder, OffersTheLastUsableFolderElseTheDataFolder) {
    const QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const testenv::ScopedEnv config("XDG_CONFIG_HOME", root + "/config");
    const testenv::ScopedEnv data("XDG_DATA_HOME", root + "/data");
    const std::string program = root + "/bin", runs = root + "/runs";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(runs);
    testenv::WriteFile(root + "/file", "");
    ASSERT_EQ(DataDir(), root + "/data/varnik-scope");

    EXPECT_EQ(DialogFolder("folders/test", program), DataDir()) << "at first";
    EXPECT_TRUE(std::filesystem::is_directory(DataDir())) << "made when missing";
    const struct {
        std::string chosen, offered;
    } cases[] = {
        {runs + "/a.dat", runs},
        {program + "/a.dat", DataDir()},
        {root + "/runs/../bin/a.dat", DataDir()}, // the program's folder by another name
        {root + "/gone/a.dat", DataDir()},
        {root + "/file/a.dat", DataDir()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        KeepDialogFolder("folders/test", c.chosen);
        EXPECT_EQ(DialogFolder("folders/test", program), c.offered);
        EXPECT_EQ(DialogFolder("folders/other", program), DataDir()) << "each kind its own";
    }
}

} // namespace
