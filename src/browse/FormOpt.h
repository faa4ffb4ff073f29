#pragma once

#include "common/Colors.h"

#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSpinBox;
class QTabWidget;

namespace lumo {

class TColorSwatch;
class TOptionsModel;

// The options dialog "Einstellungen". Its controls mirror the options model: a change is
// handed to the model at once (which stores it and lets it take effect), and the pages read
// their values when the model says. OK and Cancel only close the dialog.
class TFormOpt : public QDialog {
    Q_OBJECT
public:
    enum TPage { pgSlideShow, pgAlbums, pgExif, pgSound, pgFileTypes };
    // Asks the user for a colour; nothing when cancelled.
    using TColorChooser =
        std::function<std::optional<QColor>(const QColor& initial, const QString& title, QWidget* parent)>;

    // Loads the values read at creation from the model.
    explicit TFormOpt(TOptionsModel& model, QWidget* parent = nullptr);

    // Replaces Qt's colour dialog (tests answer in its place).
    void SetColorChooser(TColorChooser chooser) { FChooseColor = std::move(chooser); }
    QTabWidget* Pages() const { return FPages; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* MakeSlideShowPage();
    QWidget* MakeAlbumsPage();
    QWidget* MakeExifPage();
    QWidget* MakeSoundPage();
    QWidget* MakeFileTypesPage();
    void ShowCreationValues();
    void PageShown(int page);
    void ShowFileTypes();
    void FileTypeToggled(QListWidgetItem* item);
    void ChooseColor(TColorSwatch* swatch, const QString& title, void (TOptionsModel::*set)(TColor));

    TOptionsModel& FModel;
    TColorChooser FChooseColor;
    QTabWidget* FPages;
    QSpinBox* FSlideInterval = nullptr;
    TColorSwatch* FFullBackground = nullptr;
    TColorSwatch* FTransparentBackground = nullptr;
    QCheckBox* FSecondMonitor = nullptr;
    QCheckBox* FShowDate = nullptr;
    QCheckBox* FTextOnFullScreen = nullptr;
    QCheckBox* FShowKeywords = nullptr;
    QCheckBox* FShowAuthor = nullptr;
    QButtonGroup* FAlbumRule = nullptr;
    QButtonGroup* FExifHint = nullptr;
    QCheckBox* FDisplayCaption = nullptr;
    QLineEdit* FSoundBaseFolder = nullptr;
    QListWidget* FSoundTitles = nullptr;
    QListWidget* FFileTypes = nullptr;
};

} // namespace lumo
