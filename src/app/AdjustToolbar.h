#pragma once

#include <QWidget>
#include <functional>

class QAction;
class QSlider;
class QToolButton;

namespace lumo {

class TForm10;
class TPictureAdjusting;

// The row of tonal adjustments above the picture on "Anzeigen/Bearbeiten": "Bild
// speichern", the return to the stored state, "Kontrast optimieren" with its slider, "Bild
// drehen...", "Gradationskurve", "s/w" with the tone slider, the four channel buttons and the histogram.
// It only forwards to TPictureAdjusting; the gradation window is made on first use.
class TAdjustToolbar : public QWidget {
    Q_OBJECT
public:
    // `save` and `rotateFree` are the main window's commands "Bild speichern" and "Bild drehen...".
    TAdjustToolbar(TPictureAdjusting& adjusting, QAction* save, QAction* rotateFree,
                   QWidget* parent = nullptr);
    ~TAdjustToolbar() override;

    QToolButton* RevertButton() const { return FRevert; }
    QToolButton* StretchButton() const { return FStretch; }
    QToolButton* GradationButton() const { return FGradationButton; }
    QToolButton* MonochromeButton() const { return FMonochrome; }
    QToolButton* ChannelButton(int channel) const { return FChannels[channel]; }
    QSlider* ContrastSlider() const { return FContrast; }
    QSlider* ToneSlider() const { return FTone; }
    QWidget* HistogramView() const { return FHistogram; }
    // The gradation window; null until "Gradationskurve" was first pressed.
    TForm10* GradationWindow() const { return FForm10; }
    // "Gradationskurve": shows the gradation window (made on first use).
    void ShowGradation();

private:
    // Runs an adjustment; a failure the adjustment names is reported.
    void Run(const std::function<void()>& adjustment);

    TPictureAdjusting& FAdjusting;
    QToolButton* FRevert = nullptr;
    QToolButton* FStretch = nullptr;
    QToolButton* FGradationButton = nullptr;
    QToolButton* FMonochrome = nullptr;
    QToolButton* FChannels[4] = {};
    QSlider* FContrast = nullptr;
    QSlider* FTone = nullptr;
    QWidget* FHistogram = nullptr;
    TForm10* FForm10 = nullptr;
};

} // namespace lumo
