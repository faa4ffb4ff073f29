#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace lumo {

class TBusyCursor;
class TExportRun;

// "Beste Bilder exportieren": copies the chosen pictures, unchanged or scaled into one of
// the formats, into a target folder. The work is a TExportRun; the dialog shows its
// progress, and "Abbrechen", "Schließen" or Escape stop it while it runs. Settings of the
// section "Export" keep the format, the target folder and the user's box between runs.
class TFormExp1A : public QDialog {
    Q_OBJECT
public:
    explicit TFormExp1A(QWidget* parent = nullptr);
    ~TFormExp1A() override;

    // Export all pictures of the list instead of the 1A pictures (set by the command).
    bool WholeFolder = false;
    // Number of pictures to export.
    int SelCount = 0;

    // Fills the dialog for these pictures from the settings (see Prepare) and shows it
    // modally.
    int Execute(const QStringList& pictures);
    // Fills the dialog for these pictures from the settings without showing it.
    void Prepare(const QStringList& pictures);
    // "Start": checks the target folder and the size edits, stores the settings and begins
    // the export; false when a check stopped it.
    bool Start();
    // Worker threads of the next run (by default one per core).
    void SetThreadCount(int threads) { FThreads = threads; }
    bool Running() const;

    QLabel* LabelSelCount;
    QLineEdit* EditTargetDir;
    QPushButton* ButtonTargetDir;
    QComboBox* ComboBoxFormat;
    QLineEdit* EditMaxWidth;
    QLabel* LabelX;
    QLineEdit* EditMaxHeight;
    QProgressBar* ProgressBar;
    QPushButton* ButtonStart;
    QPushButton* ButtonCancel;
    QPushButton* ButtonClose;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormatChanged(int index);
    void ChooseTargetDir();
    // A size edit's value; nothing (and the edit focused) when it is not a positive number.
    std::optional<int> ReadSizeEdit(QLineEdit* edit);
    void RunFinished();
    void SetControlsEnabled(bool enabled);

    QStringList FPictures;
    std::unique_ptr<TExportRun> FRun;
    std::unique_ptr<TBusyCursor> FBusy;
    int FThreads = 0;
};

} // namespace lumo
