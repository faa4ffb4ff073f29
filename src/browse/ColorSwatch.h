#pragma once

#include <QAbstractButton>
#include <QColor>

namespace lumo {

// A button that shows a colour: a framed field filled with it. A click is the caller's cue
// to open a colour chooser.
class TColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    explicit TColorSwatch(QWidget* parent = nullptr);

    void SetColor(const QColor& color);
    QColor Color() const { return FColor; }
    QSize sizeHint() const override { return QSize(48, 22); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor FColor = Qt::black;
};

} // namespace lumo
