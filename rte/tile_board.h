// The tile board control's widget. Its tiles are laid out in as many
// columns as fit at the panel's scale, each group under a heading, and
// scrolled up and down. Not for use outside rte.
#pragma once

#include "rte/tiles.h"

#include <QAbstractScrollArea>
#include <QString>
#include <utility>
#include <vector>

namespace varnik::rte {

class TileBoard : public QAbstractScrollArea {
    Q_OBJECT

  public:
    // A tile's width at scale 1, the room between tiles and around them.
    static constexpr int DesignTileWidth = 230;
    static constexpr int DesignGap = 8;

    explicit TileBoard(QWidget *parent = nullptr);

    void SetTiles(std::vector<Tile> tiles);
    const std::vector<Tile> &Tiles() const { return tiles_; }
    int Active() const { return active_; }
    // Picks the tile (-1: none) and scrolls it into view.
    void SetActive(int index);
    // The tile and its line at a point of the widget; -1 where there is none.
    std::pair<int, int> At(QPoint point) const;
    // Where a tile lies in the widget's pixels, as scrolled now.
    QRect TileRect(int index) const;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    struct Heading {
        QRect rect;
        QString text;
    };
    void Layout();
    int LineHeight() const;
    int Pad() const;
    int TileAt(QPoint content) const;
    // The tile one row above (-1) or below (+1) the picked one, nearest in x.
    int RowStep(int direction) const;
    void Commit(int index);
    void PaintTile(QPainter &p, const Tile &tile, QRect rect, bool active) const;
    void PaintLine(QPainter &p, const TileLine &line, QRect rect) const;
    QPoint ToContent(QPoint viewportPoint) const;

    std::vector<Tile> tiles_;
    std::vector<QRect> rects_; // in content coordinates
    std::vector<Heading> headings_;
    int lines_ = 0; // of the tile of most lines
    int active_ = -1;
    std::string activeId_;
    int pressed_ = -1;
    int contentHeight_ = 0;
};

} // namespace varnik::rte
