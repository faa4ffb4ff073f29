#pragma once

#include <QWidget>
#include <functional>

namespace lumo {

class TGradationCurve;

// The gradation window "Gradation": always on top, a 261 x 261 drawing area of the curve.
// Hovering marks the point under the mouse, dragging it with the left button moves it; each
// move of a point tells the main window (`FOnChange`). The curve is the main window's, so
// it stays as set while the window is closed.
class TForm10 : public QWidget {
    Q_OBJECT
public:
    TForm10(TGradationCurve& curve, QWidget* parent = nullptr);

    // The drawing area (mouse input goes there).
    QWidget* PaintBox() const { return FPaintBox; }
    // Called after every change of the curve.
    std::function<void()> FOnChange;

private:
    QWidget* FPaintBox = nullptr;
};

} // namespace lumo
