#pragma once

#include <QLine>
#include <QWidget>

namespace lumo {

// The line the user draws for a free rotation, shown over the display while the mouse is
// dragged: drawn twice (dark and light) so that it shows on any picture. It lets the mouse
// through to the display beneath.
class TRotationLineOverlay : public QWidget {
    Q_OBJECT
public:
    explicit TRotationLineOverlay(QWidget* surface);
    // Shows the line between these points of the surface; a null line hides it.
    void SetLine(const QLine& line);
    const QLine& Line() const { return FLine; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLine FLine;
};

} // namespace lumo
