#pragma once

#include "workflows/RedateJob.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTimeEdit;
class QWidget;

namespace lumo {

class THistoryComboBox;

// The dialog "Datum setzen...": the pictures of the list, where their new date comes from
// (with a relative shift or a date set by hand), what it is written to, the suffix of new
// names and a preview of the entry chosen. It only collects the choice; the run itself is
// the date tools' work (TDateTools). Every choice is kept in the settings section
// "FormDate" as soon as it changes.
class TFormDate : public QDialog {
    Q_OBJECT
public:
    // How the dialog was closed: Cancel, OK, or "nur "20" bzw. "19" vor Dateinamen setzen".
    enum TOutcome { fd_Cancel = 0, fd_Ok = 1, fd_Century = 2 };

    explicit TFormDate(QWidget* parent = nullptr);

    // Fills the list with the pictures (full paths) in their order, selects those given and
    // makes `current` the current entry (also selected), showing its preview.
    void Prepare(const QStringList& files, const QList<int>& selected, int current);
    // The entries to process: the selected ones in list order, or all when none is selected.
    QStringList ChosenEntries() const;
    // All entries as the list holds them now.
    QStringList Entries() const;

    // The choice as the dialog shows it.
    TTimeSource TimeSource() const;
    void SetTimeSource(TTimeSource source);
    bool Relative() const;
    TDateDifference DiffTime() const;
    TTimevalues TimevaluesToSet() const;
    QDateTime ManualDate() const; // the date picker's day and the time picker's time
    TRedateSettings Settings() const;
    // The suffix goes into its history (when OK is pressed).
    void RememberSuffix();

    // The hint over a list entry: the small metadata report or "keine Exif-Info enthalten".
    QString EntryHint(int row) const;
    // The list's scroll width: the longest name plus 10 pixels.
    int ScrollWidth() const { return FScrollWidth; }
    // The width the preview is drawn at: the preview panel less 6 pixels.
    int PreviewWidth() const;

    // -- parts, for the main window's tests and the checks of the date tools
    QListWidget* List() const { return FList; }
    QComboBox* SourceBox() const { return FSource; }
    QCheckBox* RelativeBox() const { return FRelative; }
    QSpinBox* DaysBox() const { return FDays; }
    QTimeEdit* DiffTimeBox() const { return FDiffTime; }
    QComboBox* DirectionBox() const { return FDirection; }
    QDateEdit* DatePicker() const { return FDate; }
    QTimeEdit* TimePicker() const { return FTime; }
    QPushButton* ZeroButton() const { return FZero; }
    QPushButton* PictureDateButton() const { return FPictureDate; }
    QCheckBox* TargetBox(TTimevalue target) const;
    THistoryComboBox* SuffixBox() const { return FSuffix; }
    QComboBox* PreviewModeBox() const { return FPreviewMode; }
    QLabel* Preview() const { return FPreview; }
    QPushButton* OkButton() const { return FOk; }
    QPushButton* CenturyButton() const { return FCentury; }

    // "Datum/Zeit des gewählten Bildes".
    void TakePictureDate();
    // Del on the list: the selected entries leave the list (not the disk).
    void RemoveSelectedEntries();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void SourceChanged();
    // Pickers, "relativ" and the difference inputs as the source allows; for sources other
    // than the manual one the pickers show the current entry's new date.
    void UpdateInputs();
    void CurrentEntryChanged();
    void ShowPreview();
    void UpdateScrollWidth();
    QString CurrentFile() const;

    QSplitter* FSplitter;
    QListWidget* FList;
    QComboBox* FSource;
    QCheckBox* FRelative;
    QLabel* FDaysLabel;
    QSpinBox* FDays;
    QTimeEdit* FDiffTime;
    QComboBox* FDirection;
    QDateEdit* FDate;
    QTimeEdit* FTime;
    QPushButton* FZero;
    QPushButton* FPictureDate;
    QCheckBox* FTargets[5];
    THistoryComboBox* FSuffix;
    QComboBox* FPreviewMode;
    QWidget* FPreviewPanel;
    QLabel* FPreview;
    QPushButton* FOk;
    QPushButton* FCentury;
    QImage FPreviewImage; // decoded for the preview, scaled to the panel when drawn
    QString FPreviewFile;
    int FPreviewModeShown = -1;
    int FScrollWidth = 0;
    bool FLoading = false; // settings are being read: changes are not written back
    mutable int FHintRow = -1;
    mutable QString FHintText;
};

// The hint text of the source choice.
QString TimeSourceHint();

} // namespace lumo
