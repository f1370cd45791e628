// The tile board: layout, painting, and the operator's mouse and keys.
#include "rte/tile_board.h"

#include "rte/registry.h"
#include "rte/scaling.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace varnik::rte {

namespace {

constexpr int ActiveColor = 0x0A4F9E; // the picked tile's frame, as the lit buttons
constexpr int BarBackColor = 0xE8E8E8;
constexpr int HeadingColor = 0x303030;

QString Text(const std::string &utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

TileBoard::TileBoard(QWidget *parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Never needed, because Layout fits the columns to the viewport's width.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(false);
    viewport()->setBackgroundRole(QPalette::Base);
}

int TileBoard::LineHeight() const {
    return fontMetrics().height();
}

// The space inside a tile's edge: 4 pixels at scale 1, and at least 2 on small panels.
int TileBoard::Pad() const {
    return std::max(2, qRound(4 * detail::PanelScale(*this)));
}

// Replaces all tiles but keeps the picked one by its id, even if its index changes. Positions
// depend only on the number of tiles, their groups and the highest line count; while these stay
// the same, just the tiles that differ are repainted.
void TileBoard::SetTiles(std::vector<Tile> tiles) {
    bool relayout = tiles.size() != tiles_.size();
    size_t lines = 0;
    for (size_t i = 0; i < tiles.size(); ++i) {
        lines = std::max(lines, tiles[i].lines.size());
        // Once relayout is true the old tile is not read, which keeps i within tiles_ when the new
        // list is longer.
        relayout = relayout || tiles[i].group != tiles_[i].group;
    }
    relayout = relayout || int(lines) != lines_;
    // Collected before the move below, which overwrites the old tiles they are compared with.
    std::vector<size_t> changed;
    if (!relayout)
        for (size_t i = 0; i < tiles.size(); ++i)
            if (!(tiles[i] == tiles_[i])) changed.push_back(i);
    tiles_ = std::move(tiles);
    active_ = -1;
    for (size_t i = 0; i < tiles_.size() && !activeId_.empty(); ++i)
        if (tiles_[i].id == activeId_) active_ = int(i);
    // When the picked tile is gone its id is forgotten too, so a later tile with that id is not
    // picked by itself.
    if (active_ < 0) activeId_.clear();
    if (relayout) {
        Layout();
        viewport()->update();
        return;
    }
    // rects_ are in content coordinates; the viewport shows them moved up by the scrolled
    // distance.
    const int scrolled = verticalScrollBar()->value();
    for (size_t i : changed)
        viewport()->update(rects_[i].translated(0, -scrolled));
}

// Places headings and tiles from top to bottom and sets up the scroll bar. It must run after any
// change of the viewport's size, the font, the groups or the line count, as painting and hit tests
// rely on rects_ having one entry per tile.
void TileBoard::Layout() {
    const double scale = detail::PanelScale(*this);
    const int gap = std::max(2, qRound(DesignGap * scale));
    const int width = viewport()->width();
    // Each column needs its tile and one gap, plus one gap at the left edge. At scale 1 and width
    // 1000, 992 / 238 gives 4 columns, and the tiles then widen to (1000 - 40) / 4 = 240. A
    // viewport too narrow for one tile still gets one column.
    const int columns = std::max(1, (width - gap) / (qRound(DesignTileWidth * scale) + gap));
    const int tileWidth = std::max(1, (width - gap * (columns + 1)) / columns);
    lines_ = 0;
    for (const Tile &t : tiles_)
        lines_ = std::max(lines_, int(t.lines.size()));
    // All tiles share the height of the one with the most lines, which keeps the rows even.
    const int tileHeight = lines_ * LineHeight() + 2 * Pad();
    const int headingHeight = LineHeight() * 3 / 2;
    rects_.assign(tiles_.size(), {});
    headings_.clear();
    int y = gap / 2, column = columns;
    for (size_t i = 0; i < tiles_.size(); ++i) {
        // Only neighbours are compared, so the tiles of a group must come one after another; a
        // group that returns later gets a second heading.
        if (i == 0 || tiles_[i].group != tiles_[i - 1].group) {
            // y is the top of the current row until here, so the row's height is added before the
            // next heading, even if the row is not full.
            if (i > 0) y += tileHeight + gap;
            headings_.push_back(
                {QRect(gap, y, width - 2 * gap, headingHeight), Text(tiles_[i].group)});
            y += headingHeight;
            column = 0;
        } else if (column == columns) {
            y += tileHeight + gap;
            column = 0;
        }
        rects_[i] = QRect(gap + column * (tileWidth + gap), y, tileWidth, tileHeight);
        ++column;
    }
    contentHeight_ = tiles_.empty() ? 0 : y + tileHeight + gap;
    QScrollBar *bar = verticalScrollBar();
    // Done after the rectangles are complete: a new range can show or hide the bar, which changes
    // the viewport's width and brings another Layout through resizeEvent.
    bar->setRange(0, std::max(0, contentHeight_ - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(std::max(1, tileHeight / 3));
}

QPoint TileBoard::ToContent(QPoint viewportPoint) const {
    return viewportPoint + QPoint(0, verticalScrollBar()->value());
}

// Gaps and headings belong to no tile and give -1.
int TileBoard::TileAt(QPoint content) const {
    for (size_t i = 0; i < rects_.size(); ++i)
        if (rects_[i].contains(content)) return int(i);
    return -1;
}

std::pair<int, int> TileBoard::At(QPoint point) const {
    const QPoint content = ToContent(viewport()->mapFrom(this, point));
    const int index = TileAt(content);
    if (index < 0) return {-1, -1};
    const int line = (content.y() - rects_[size_t(index)].top() - Pad()) / LineHeight();
    const bool on = content.y() >= rects_[size_t(index)].top() + Pad() && line >= 0 &&
                    line < int(tiles_[size_t(index)].lines.size());
    return {index, on ? line : -1};
}

// The rectangle can lie outside the visible part when the tile is scrolled away; an unknown index
// gives an empty one.
QRect TileBoard::TileRect(int index) const {
    if (index < 0 || index >= int(rects_.size())) return {};
    const QRect r = rects_[size_t(index)].translated(0, -verticalScrollBar()->value());
    return QRect(viewport()->mapTo(this, r.topLeft()), r.size());
}

// Changes only the pick and raises no event; Commit does that. An index out of range is ignored.
void TileBoard::SetActive(int index) {
    if (index < -1 || index >= int(tiles_.size())) return;
    const int scrolled = verticalScrollBar()->value();
    // The old tile is repainted to lose its frame, which must be asked for while active_ still
    // names it.
    if (active_ >= 0) viewport()->update(rects_[size_t(active_)].translated(0, -scrolled));
    active_ = index;
    activeId_ = index >= 0 ? tiles_[size_t(index)].id : std::string();
    if (index < 0) return;
    const QRect r = rects_[size_t(index)];
    QScrollBar *bar = verticalScrollBar();
    // Scrolls no further than needed. With a viewport of 300, padding 4 and a tile bottom at 399,
    // the bar goes to 103.
    if (r.top() < bar->value() + Pad())
        bar->setValue(r.top() - Pad());
    else if (r.bottom() > bar->value() + viewport()->height() - Pad())
        bar->setValue(r.bottom() + Pad() - viewport()->height());
    // Reads the bar again, since the scrolling above may have made the earlier offset stale.
    viewport()->update(r.translated(0, -bar->value()));
}

// With nothing picked, either direction gives the first tile; with no row further on, the picked
// tile itself, which callers take as the end.
int TileBoard::RowStep(int direction) const {
    if (active_ < 0) return tiles_.empty() ? -1 : 0;
    const QRect from = rects_[size_t(active_)];
    int best = -1, bestRow = 0, bestDx = 0;
    for (size_t i = 0; i < rects_.size(); ++i) {
        const int row = rects_[i].top();
        if ((direction < 0 && row >= from.top()) || (direction > 0 && row <= from.top())) continue;
        const int dx = std::abs(rects_[i].center().x() - from.center().x());
        // A nearer row wins whatever its x; within the same row the smaller distance between
        // centres decides. Going up from top 200, a row at 100 beats one at 50.
        const bool nearerRow = best < 0 || (direction < 0 ? row > bestRow : row < bestRow);
        if (nearerRow || (row == bestRow && dx < bestDx)) {
            best = int(i);
            bestRow = row;
            bestDx = dx;
        }
    }
    return best < 0 ? active_ : best;
}

void TileBoard::Commit(int index) {
    detail::RaiseWidgetEvent(this, EventCommit, index);
}

void TileBoard::keyPressEvent(QKeyEvent *event) {
    const int last = int(tiles_.size()) - 1;
    // With nothing picked this is -1, and both Left and Right then lead to tile 0.
    int to = active_;
    switch (event->key()) {
    case Qt::Key_Left: to = std::max(0, active_ - 1); break;
    case Qt::Key_Right: to = std::min(last, active_ + 1); break;
    case Qt::Key_Up: to = RowStep(-1); break;
    case Qt::Key_Down: to = RowStep(+1); break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = last; break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int direction = event->key() == Qt::Key_PageUp ? -1 : +1;
        const int from = active_ >= 0 ? rects_[size_t(active_)].top() : 0;
        // Goes row by row until the tops are at least a viewport apart or no row is left. With
        // rows 100 apart and a viewport of 250 it stops three rows on. SetActive is called at each
        // step because RowStep starts from the picked tile.
        while (to >= 0 && std::abs(rects_[size_t(to)].top() - from) < viewport()->height()) {
            const int next = RowStep(direction);
            if (next == to) break;
            SetActive(next);
            to = next;
        }
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (active_ >= 0) Commit(active_);
        return;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    // Guards the empty board, where Left and Home would ask for tile 0.
    if (last >= 0 && to != active_) SetActive(to);
}

// A left press picks the tile at once and remembers it for the release. A press beside the tiles
// leaves the pick as it is.
void TileBoard::mousePressEvent(QMouseEvent *event) {
    pressed_ =
        event->button() == Qt::LeftButton ? TileAt(ToContent(event->position().toPoint())) : -1;
    if (pressed_ >= 0) SetActive(pressed_);
}

void TileBoard::mouseReleaseEvent(QMouseEvent *event) {
    // Cleared at any release, so one press commits at most once. Letting go on another tile
    // commits nothing, which lets the operator change their mind.
    const int pressed = std::exchange(pressed_, -1);
    if (event->button() == Qt::LeftButton && pressed >= 0 &&
        TileAt(ToContent(event->position().toPoint())) == pressed)
        Commit(pressed);
}

bool TileBoard::viewportEvent(QEvent *event) {
    if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const int index = TileAt(ToContent(help->pos()));
    if (index >= 0 && !tiles_[size_t(index)].tooltip.empty())
        QToolTip::showText(help->globalPos(), Text(tiles_[size_t(index)].tooltip), viewport());
    else
        QToolTip::hideText();
    return true;
}

void TileBoard::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    Layout();
}

void TileBoard::changeEvent(QEvent *event) {
    QAbstractScrollArea::changeEvent(event);
    // The line height follows the font, and with it every tile's position.
    if (event->type() == QEvent::FontChange) Layout();
}

void TileBoard::scrollContentsBy(int, int) {
    viewport()->update();
}

void TileBoard::paintEvent(QPaintEvent *event) {
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing, false);
    const int scrolled = verticalScrollBar()->value();
    // The painter is moved by the scrolled distance, so the area to repaint is turned into content
    // coordinates to be compared with rects_.
    const QRect dirty = event->rect().translated(0, scrolled);
    p.translate(0, -scrolled);
    QFont bold = font();
    bold.setBold(true);
    for (const Heading &h : headings_) {
        if (!h.rect.intersects(dirty)) continue;
        p.setFont(bold);
        p.setPen(detail::ToQColor(HeadingColor));
        p.drawText(h.rect, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(h.text, Qt::ElideRight, h.rect.width()));
    }
    for (size_t i = 0; i < tiles_.size(); ++i)
        if (rects_[i].intersects(dirty)) PaintTile(p, tiles_[i], rects_[i], int(i) == active_);
}

void TileBoard::PaintTile(QPainter &p, const Tile &tile, QRect rect, bool active) const {
    p.fillRect(rect, detail::ToQColor(tile.fillColor));
    const int frame = active ? std::max(2, Pad() / 2 + 1) : 1;
    QPen pen(detail::ToQColor(active ? ActiveColor : tile.frameColor), frame);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its line, so half its width inward keeps the whole frame inside the
    // tile. SetTiles and SetActive repaint just that rectangle.
    const double inset = frame / 2.0;
    p.drawRect(QRectF(rect).adjusted(inset, inset, -inset, -inset));
    if (active && hasFocus()) {
        p.setPen(QPen(detail::ToQColor(ActiveColor), 1, Qt::DotLine));
        // The right and bottom go in one pixel more because drawRect on whole pixels draws its
        // outline one pixel past the rectangle there.
        p.drawRect(rect.adjusted(frame + 1, frame + 1, -frame - 2, -frame - 2));
    }
    const int pad = Pad() + frame;
    for (size_t line = 0; line < tile.lines.size(); ++line) {
        const QRect lineRect(rect.left() + pad, rect.top() + Pad() + int(line) * LineHeight(),
                             rect.width() - 2 * pad, LineHeight());
        PaintLine(p, tile.lines[line], lineRect);
    }
}

// Shares the width between text, bar and right-hand text. In a line of 200 with shares and a right
// part of 44 including its gap, the text may take 200 - 44 - 100 = 56 before it is shortened.
void TileBoard::PaintLine(QPainter &p, const TileLine &line, QRect rect) const {
    QFont f = font();
    f.setBold(line.bold);
    p.setFont(f);
    p.setPen(detail::ToQColor(line.color));
    const QFontMetrics metrics(f);
    const int gap = metrics.horizontalAdvance(' ');
    QString right = Text(line.right);
    right = metrics.elidedText(right, Qt::ElideRight, rect.width() / 2);
    const int rightWidth = right.isEmpty() ? 0 : metrics.horizontalAdvance(right) + gap;
    const int barRoom = line.shares.empty() ? 0 : rect.width() / 2;
    const QString text =
        metrics.elidedText(Text(line.text), Qt::ElideRight, rect.width() - rightWidth - barRoom);
    p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
    if (!right.isEmpty()) p.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, right);
    if (line.shares.empty()) return;
    // The bar starts where the text really ends, so a short text leaves it more than the half
    // reserved above.
    const int left = rect.left() + (text.isEmpty() ? 0 : metrics.horizontalAdvance(text) + gap);
    const int barHeight = std::max(4, rect.height() * 3 / 5);
    const QRect bar(left, rect.center().y() - barHeight / 2 + 1,
                    std::max(1, rect.right() - rightWidth - left), barHeight);
    p.fillRect(bar, detail::ToQColor(BarBackColor));
    double below = 0;
    for (const TileShare &s : line.shares) {
        // Shares are fractions of the bar, laid end to end and cut at its end: 0.7 and 0.5 are
        // drawn as 0.7 and 0.3. A negative share takes no room, and what is left over shows the
        // back color.
        const double share = std::clamp(s.share, 0.0, 1.0 - below);
        const double x0 = bar.left() + below * bar.width();
        below += share;
        p.fillRect(QRectF(x0, bar.top(), share * bar.width(), bar.height()),
                   detail::ToQColor(s.color));
    }
}

} // namespace varnik::rte
