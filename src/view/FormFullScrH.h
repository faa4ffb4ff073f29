#pragma once

#include "view/Transition.h"

#include <QWidget>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QLabel;
class QMenu;

namespace lumo {

class TFormFull;

// The control palette of the full screen: a small tool window, always on top, with eight
// shift buttons around the transition choice, the slow zoom in and out, the help switch and
// the slide show's state. The shift and zoom buttons are one group: at most one is down.
class TFormFullScrH : public QWidget {
    Q_OBJECT
public:
    explicit TFormFullScrH(TFormFull& full);

    // At the lower right of the first monitor's work area, 20 pixels from its edges.
    void PlaceAtWorkArea();
    // Shows it there, above the full screen.
    void ShowOnTop();

    // The shift button of that tag (1 top left, clockwise to 8 left).
    QAbstractButton* ShiftButton(int tag) const;
    QAbstractButton* SpeedButtonSlowZoom() const { return FSlowZoom; }
    QAbstractButton* SpeedButtonSlowUnzoom() const { return FSlowUnzoom; }
    QAbstractButton* TransitionImage() const { return FTransitionImage; }
    QAbstractButton* HelpImage() const { return FHelpImage; }
    QLabel* LabelPlaying() const { return FLabelPlaying; }
    QMenu* TransitionMenu() const { return FTransitionMenu; }
    QAction* TransiItem(TTransi transi) const { return FTransiItems[transi]; }
    // "Bild verbessert" and "Bild startk verbessert".
    QAction* QualityItem(int index) const { return FQualityItems[index]; }
    // Checks the item of that choice (taken modulo 128); a value beyond the choices checks
    // none.
    void TransiMenuCheck(int transi);

    // The shift vector of a button's tag: the direction the picture travels on the screen.
    static QPoint ShiftVectorOf(int tag);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ButtonToggled(int id, bool down);
    void QualityClicked(int index, bool checked);

    TFormFull& FFull;
    QButtonGroup* FMoves = nullptr;
    QAbstractButton* FShift[8] = {};
    QAbstractButton* FSlowZoom = nullptr;
    QAbstractButton* FSlowUnzoom = nullptr;
    QAbstractButton* FTransitionImage = nullptr;
    QAbstractButton* FHelpImage = nullptr;
    QLabel* FLabelPlaying = nullptr;
    QMenu* FTransitionMenu = nullptr;
    QAction* FTransiItems[kTransiCount] = {};
    QAction* FQualityItems[2] = {};
    int FDownId = -1;
};

} // namespace lumo
