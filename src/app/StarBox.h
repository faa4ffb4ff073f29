#pragma once

#include <QWidget>

class QPainter;

namespace lumo {

// Five star images of 16 pixels side by side.
inline constexpr int kStarWidth = 16;
inline constexpr int kStarCount = 5;

// The rating the pointer shows at x pixels from the left edge: the first two pixels mean
// none, then one star per 16 pixels, at most five.
int StarsAt(int x);
// Draws `stars` filled stars, then empty ones up to five, from `topLeft`.
void PaintStars(QPainter& p, const QPoint& topLeft, int stars);

// The rating stars of the "Exif" tab. Moving over them shows the rating the pointer points
// at; leaving without a click shows the rating again that was there when the pointer came;
// a click takes the shown rating (RatingClicked).
class TStarBox : public QWidget {
    Q_OBJECT
public:
    explicit TStarBox(QWidget* parent = nullptr);

    // The rating shown (FStarCount): the editor's rating.
    int StarCount() const { return FStarCount; }
    void SetStarCount(int stars);

    QSize sizeHint() const override;

signals:
    void RatingClicked(int stars);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int FStarCount = 0;
    int FStarCountSave = 0; // what leaving without a click returns to
};

} // namespace lumo
