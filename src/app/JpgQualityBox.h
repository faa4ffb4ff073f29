#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QSlider;

namespace lumo {

// The JPEG quality slider (TrackBarJpgQuality, 0..100, page 5) with its label
// "JPG-Qualität: n%". Its position is the setting "Files"/"JpgQuality", stored on every
// change (the settings file is written once the slider rests) and read at start.
class TJpgQualityBox : public QWidget {
    Q_OBJECT
public:
    explicit TJpgQualityBox(QWidget* parent = nullptr);
    ~TJpgQualityBox() override;
    QSlider* Slider() const { return FSlider; }
    QLabel* Label() const { return FLabel; }
    // The position set by the program (the answer "Nein" of the quality question).
    void SetQuality(int quality);

private:
    QLabel* FLabel;
    QSlider* FSlider;
    QTimer FSaveSoon;
};

} // namespace lumo
