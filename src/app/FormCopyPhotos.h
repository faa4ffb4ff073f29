#pragma once

#include "workflows/PhotoImport.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace lumo {

class TBusyCursor;
class THistoryComboBox;
class TLabeledHistoryComboBox;
class TPhotoImportRun;

// "Fotos übernehmen": copies the JPEG photos of a source folder (a camera card, a camera or
// phone mounted by the desktop, any folder) into a dated folder below the album folder,
// optionally renamed after their capture time. The state and the texts come from a
// TPhotoImport, the copy is a TPhotoImportRun off the user-interface thread; "Abbrechen"
// stops it after the current photo, and the dialog then closes with OK like after a whole
// copy, so the main window opens the target folder.
class TFormCopyPhotos : public QDialog {
    Q_OBJECT
public:
    explicit TFormCopyPhotos(QWidget* parent = nullptr);
    ~TFormCopyPhotos() override;

    // Activates the dialog for the album folder (see Activate) and shows it modally.
    int Execute(const QString& albumRootDir);
    // What activation does: the album folder and the stored source are taken, the source is
    // surveyed, and an empty history of the preferred addition gets "a".
    void Activate(const QString& albumRootDir);

    // "Laufwerk und Ordner wählen": the source folder dialog. The folder highlighted last
    // stays the source when the dialog is cancelled; only a folder chosen with OK is stored.
    void ChooseSource();
    // "Zielordner ... ändern": the target folder dialog.
    void ChooseTarget();
    // "jetzt kopieren": false when there was nothing to copy.
    bool StartCopy();
    bool Copying() const;

    TPhotoImport& Import() { return FImport; }
    // The folder the photos went to (after an OK close).
    const QString& TargetDir() const { return FImport.TargetDir(); }

    QLabel* LabelSrcDir;
    QPushButton* ButtonSource;
    QLabel* LabelCount;
    QLabel* LabelCopyCount;
    QCheckBox* CheckBoxSince;
    QDateEdit* DateEditSince;
    QLabel* LabelTargetDir;
    QPushButton* ButtonTarget;
    QLabel* LabelTargetInfo;
    QLabel* LabelTargetWarning;
    QCheckBox* CheckBoxRename;
    QRadioButton* RadioTaken[3];
    TLabeledHistoryComboBox* Addition;
    QProgressBar* ProgressBar;
    QPushButton* ButtonCopy;
    QPushButton* ButtonCancel;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    THistoryComboBox* AdditionBox() const;
    TImportNaming NamingFromControls() const;
    void SinceChanged();
    void UpdateNamingControls();
    void ShowSource();
    void ShowTarget();
    void RunFinished();
    void SetControlsEnabled(bool enabled);

    TPhotoImport FImport;
    std::unique_ptr<TPhotoImportRun> FRun;
    std::unique_ptr<TBusyCursor> FBusy;
};

} // namespace lumo
