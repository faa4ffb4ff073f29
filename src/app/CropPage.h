#pragma once

#include "edit/CropFormat.h"
#include "edit/Cropper.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lumo {

class TCropPreview;
class TPictureDisplay;

// The controls of the page "Formatieren, Scannen": the format list, the orientation group,
// the edits and check boxes, the preview with the crop frame and the labels. What the
// format means, the sizes and the frame's geometry live in TCropTarget and TCropper; this
// page feeds them the controls and shows what they work out.
class TCropPage : public QWidget {
    Q_OBJECT
public:
    explicit TCropPage(TPictureDisplay& display, QWidget* parent = nullptr);

    // Shown or hidden with the page; adapts to the picture when not yet done.
    void PageShown();
    // A newly loaded picture: the page adapts on its next showing (or now when it is shown).
    void PictureChanged();
    // The picture changed in place (turned, lowered): sizes and preview follow.
    void PictureEdited();

    // What storing needs.
    const QImage& Result() const { return FResult; }
    // The page crops the picture turned upright by its file's orientation tag (3, 6, 8), so
    // that the frame's orientation and the date stamp follow the picture as it is seen; the
    // result is then stored upright (orientation tag 1).
    bool TurnsUpright() const;
    bool PixelSized() const { return FTarget.PixelSized(Controls()); }
    QSize ExactSize() const;
    bool ReplaceOriginal() const;
    bool AutoNaming() const;
    bool SetOrigDate() const;
    QDate ChosenDate() const;
    void SetFrameVisible(bool visible);
    // While the full screen exists the result is shown there (`show`) instead of beside the
    // preview, which then takes the page's whole width.
    void SetFullScreen(std::function<bool()> exists, std::function<void(const QImage&)> show);
    QPushButton* SaveButton() const { return FSave; }

    // For tests and the window check.
    TCropper& Frame() { return FFrame; }
    TCropPreview* Preview() const { return FPreview; }
    QComboBox* FormatBox() const { return FFormat; }
    const TCropTarget& Target() const { return FTarget; }
    QLabel* TargetLabel() const { return FTargetLabel; }
    QLabel* SelectionLabel() const { return FSelectionLabel; }
    QLabel* SourceLabel() const { return FSourceLabel; }
    QCheckBox* FitBox() const { return FFit; }
    QCheckBox* DateStampBox() const { return FDateStamp; }
    QRadioButton* OrientationButton(TOrientationChoice c) const { return FOrientation[c]; }
    QLineEdit* WidthEdit() const { return FWidth; }
    QLineEdit* HeightEdit() const { return FHeight; }

    // ComboBoxTarFormatChange: applies the entry's text.
    void FormatChanged();
    // UpdateCropPreview.
    void UpdateCropPreview();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The picture the page crops: the display's, upright where TurnsUpright says so.
    const QImage& Picture();
    TCropTarget::TControls Controls() const;
    TOrientationChoice Orientation() const;
    void ApplyTargetFormat();
    void RecalcTargetSize();
    void LayoutPreview();
    bool ResultOnFullScreen() const { return FFullScreenExists && FFullScreenExists(); }
    void OrientationClicked();
    void Adapt();
    void RestoreSettings();

    TPictureDisplay& FDisplay;
    TCropTarget FTarget;
    TCropper FFrame;
    QImage FResult;
    QImage FUpright;     // the display's picture turned upright, while TurnsUpright
    QImage FUprightFrom; // what it was turned from
    bool FFormatAdapted = false;
    bool FRestoring = false;
    QString FAppliedEntry; // the format entry's text last applied
    bool FAdapting = false;
    QComboBox* FFormat = nullptr;
    QRadioButton* FOrientation[3] = {};
    QLineEdit* FWidth = nullptr;
    QLineEdit* FHeight = nullptr;
    QCheckBox* FPixel = nullptr;
    QCheckBox* FFit = nullptr;
    QCheckBox* FDateStamp = nullptr;
    QCheckBox* FReplace = nullptr;
    QCheckBox* FAutoName = nullptr;
    QCheckBox* FOrigDate = nullptr;
    QDateEdit* FDate = nullptr;
    QPushButton* FSave = nullptr;
    QLabel* FSourceLabel = nullptr;
    QLabel* FTargetLabel = nullptr;
    QLabel* FSelectionLabel = nullptr;
    TCropPreview* FPreview = nullptr;
    std::function<bool()> FFullScreenExists;
    std::function<void(const QImage&)> FShowOnFullScreen;
};

} // namespace lumo
