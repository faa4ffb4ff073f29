#pragma once

#include <QScrollArea>

namespace lumo {

class TPictureDisplay;

// The display area: a scrolling container whose surface the picture display paints. In the
// fitted view the surface follows the container; one to one and zoomed it scrolls.
class TDisplayView : public QScrollArea {
    Q_OBJECT
public:
    explicit TDisplayView(TPictureDisplay& display, QWidget* parent = nullptr);

    QWidget* Surface() const { return widget(); }
    // Applies the display's view: fit, one to one or the zoom reached by clicks.
    void ApplyView();
    // The distinct cursor while Shift is held (zoom by click).
    void SetZoomCursor(bool shiftHeld);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ZoomAt(const QPoint& surfacePos);
    void TellPanelSize();

    TPictureDisplay& FDisplay;
};

} // namespace lumo
