// The tile board control alone: the arrow keys move across rows and groups
// as the tiles stand, and the picked tile stays picked by what it stands for.
#include "rte/tile_board.h"

#include <QTest>
#include <gtest/gtest.h>

namespace rte = varnik::rte;

namespace {

std::vector<rte::Tile> Tiles(const std::vector<std::pair<const char *, const char *>> &idGroup) {
    std::vector<rte::Tile> tiles;
    for (const auto &[id, group] : idGroup)
        tiles.push_back({id, group, {{id, "", 0, false, {}}}, 0xFFFFFF, 0xA0A0A0, ""});
    return tiles;
}

TEST(TileBoard, TheKeysMoveAsTheTilesStand) {
    rte::TileBoard board;
    // Room for two tiles a row and every row.
    board.resize(2 * rte::TileBoard::DesignTileWidth + 4 * rte::TileBoard::DesignGap, 1000);
    board.show();
    // A: a1 a2 / a3; B: b1 b2
    board.SetTiles(Tiles({{"a1", "A"}, {"a2", "A"}, {"a3", "A"}, {"b1", "B"}, {"b2", "B"}}));
    ASSERT_EQ(board.TileRect(1).top(), board.TileRect(0).top());
    ASSERT_GT(board.TileRect(2).top(), board.TileRect(0).top());

    struct Step {
        Qt::Key key;
        int picked;
    } steps[] = {{Qt::Key_Down, 0},  {Qt::Key_Right, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 3},
                 {Qt::Key_Right, 4}, {Qt::Key_Right, 4}, {Qt::Key_Up, 2},   {Qt::Key_Up, 0},
                 {Qt::Key_End, 4},   {Qt::Key_Home, 0},  {Qt::Key_Left, 0}};
    for (const Step &s : steps) {
        QTest::keyClick(&board, s.key);
        EXPECT_EQ(board.Active(), s.picked) << "after key " << s.key;
    }

    // The picked tile is kept by its id when the tiles change order, and
    // none is picked once it is gone.
    board.SetActive(3);
    board.SetTiles(Tiles({{"b1", "A"}, {"a1", "A"}}));
    EXPECT_EQ(board.Active(), 0);
    board.SetTiles(Tiles({{"a1", "A"}}));
    EXPECT_EQ(board.Active(), -1);
}

} // namespace
