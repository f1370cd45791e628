// Tile board controls: small tiles of a few lines of text each, in rows
// across the control and grouped under headings, scrolled when there are
// more than fit. The operator picks a tile with the mouse or the arrow keys
// (Home, End, Page Up and Page Down too); a click on a tile, or Enter or
// Space on the picked one, raises the control's commit event with the
// tile's index as event data 1. Resting the pointer on a tile shows its
// tooltip. Texts are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace varnik::rte {

// A part of a bar of shares: its share of the whole (0 to 1) and colour.
struct TileShare {
    double share = 0;
    int color = 0;
    bool operator==(const TileShare &) const = default;
};

// One line of a tile: a text at the left, one at the right end, and between
// them, when it has shares, a bar of them filling the room (what the shares
// leave of the whole stays empty). Both texts are cut where they would meet.
struct TileLine {
    std::string text;
    std::string right;
    int color = 0x000000;
    bool bold = false;
    std::vector<TileShare> shares;
    bool operator==(const TileLine &) const = default;
};

struct Tile {
    std::string id;    // what the tile stands for: the picked tile is kept by it
    std::string group; // the heading it stands under; the tiles of a group follow each other
    std::vector<TileLine> lines;
    int fillColor = 0xFFFFFF;
    int frameColor = 0xA0A0A0;
    std::string tooltip;
    bool operator==(const Tile &) const = default;
};

// Shows these tiles; only those that changed are drawn again. The picked
// tile stays picked by its id, or none is when it is gone. All tiles are as
// high as the one of most lines.
int SetTiles(int panel, int control, std::vector<Tile> tiles);
const std::vector<Tile> *GetTiles(int panel, int control);
// The picked tile's index, -1 for none.
int GetActiveTile(int panel, int control, int *index);
int SetActiveTile(int panel, int control, int index);
// What lies at (x, y) in the control's pixels, as a right click's event data
// give it (y in event data 1, x in 2): the tile's index, -1 off every tile,
// and its line, -1 off every line.
int GetTileAt(int panel, int control, int x, int y, int *index, int *line);

} // namespace varnik::rte
