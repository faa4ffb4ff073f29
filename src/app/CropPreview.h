#pragma once

#include <QImage>
#include <QWidget>

namespace lumo {

class TCropper;

// The preview paint box of the page "Formatieren, Scannen" (PaintBoxF1 with ImageTarget):
// the picture scaled to the preview size at the top left, the result picture scaled by the
// same factor at the right, and the crop frame over the picture. Only draws and hands the
// mouse on the frame's handles to the frame.
class TCropPreview : public QWidget {
    Q_OBJECT
public:
    TCropPreview(TCropper& frame, QWidget* parent = nullptr);

    // The picture, the preview size it is drawn in, and the result (null: none beside it).
    void SetPictures(const QImage* picture, QSize preview, const QImage* result);
    QSize PreviewSize() const { return FPreview; }
    // The handles reach this far beyond the picture, so the picture keeps that margin.
    static constexpr int kHandleMargin = 6;
    // Where the picture and the result may go: the widget less the handles' margin.
    QSize PaintArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint ToFrame(QPoint p) const;

    TCropper& FFrame;
    const QImage* FPicture = nullptr;
    const QImage* FResult = nullptr;
    QSize FPreview;
};

} // namespace lumo
