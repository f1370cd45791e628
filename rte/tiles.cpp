// Tile board operations by panel handle and control id.
#include "rte/tiles.h"

#include "rte/panel.h"
#include "rte/tile_board.h"

namespace varnik::rte {

namespace {

// The cast gives null for a missing control as well as for one of another class, so WithBoard
// looks the widget up separately to tell the two apart.
TileBoard *BoardOf(int panel, int control) {
    return qobject_cast<TileBoard *>(CtrlWidget(panel, control));
}

// Runs action on the control's board; the error code when there is none.
template <class Action> int WithBoard(int panel, int control, Action action) {
    if (!CtrlWidget(panel, control)) return ErrNoControl;
    TileBoard *board = BoardOf(panel, control);
    if (!board) return ErrBadAttribute;
    action(*board);
    return 0;
}

} // namespace

int SetTiles(int panel, int control, std::vector<Tile> tiles) {
    return WithBoard(panel, control, [&](TileBoard &b) { b.SetTiles(std::move(tiles)); });
}

// Null stands for both no control and a control that is no tile board; callers that need to know
// which get separate codes from the other calls.
const std::vector<Tile> *GetTiles(int panel, int control) {
    const TileBoard *board = BoardOf(panel, control);
    return board ? &board->Tiles() : nullptr;
}

// *index is written only when a board is found, so on an error code it keeps its old value.
int GetActiveTile(int panel, int control, int *index) {
    return WithBoard(panel, control, [&](TileBoard &b) { *index = b.Active(); });
}

int SetActiveTile(int panel, int control, int index) {
    return WithBoard(panel, control, [&](TileBoard &b) { b.SetActive(index); });
}

// At gives the tile first and the line second. Neither output is touched on an error code.
int GetTileAt(int panel, int control, int x, int y, int *index, int *line) {
    return WithBoard(panel, control,
                     [&](TileBoard &b) { std::tie(*index, *line) = b.At(QPoint(x, y)); });
}

} // namespace varnik::rte
