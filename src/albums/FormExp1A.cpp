/*
 * Dialog that exports a given list of pictures into a chosen folder, unchanged or fitted into a
 * size box. Execute calls Prepare, which fills the controls from the saved settings, then runs the
 * dialog modally; Start checks the folder and sizes, saves the choices, builds a TExportJob and
 * hands it to a new TExportRun. The run's Progress drives the bar and its Finished leads to
 * RunFinished. While a run is active, Abbrechen, Schließen and closing the window only stop it,
 * and the dialog closes once the run ends.
 */
#include "albums/FormExp1A.h"

#include "albums/ExportFormats.h"
#include "albums/ExportRun.h"
#include "common/BusyCursor.h"
#include "common/DialogService.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "settings/Setting.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumo {

TFormExp1A::TFormExp1A(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormExp1A"));
    setWindowTitle(QStringLiteral("Beste Bilder exportieren"));

    LabelSelCount = new QLabel(QStringLiteral("... Bilder ausgewählt"), this);
    EditTargetDir = new QLineEdit(this);
    EditTargetDir->setObjectName(QStringLiteral("EditTargetDir"));
    EditTargetDir->setMinimumWidth(320);
    ButtonTargetDir = new QPushButton(QStringLiteral("..."), this);
    ButtonTargetDir->setToolTip(QStringLiteral("Zielordner auswählen"));
    ButtonTargetDir->setAutoDefault(false);
    ComboBoxFormat = new QComboBox(this);
    ComboBoxFormat->setObjectName(QStringLiteral("ComboBoxFormat"));
    // The combo's indexes match ExportFormats, which Start relies on to read the box.
    for (const TExportFormat& f : ExportFormats())
        ComboBoxFormat->addItem(f.text);
    EditMaxWidth = new QLineEdit(this);
    EditMaxWidth->setObjectName(QStringLiteral("EditMaxWidth"));
    LabelX = new QLabel(QStringLiteral("x"), this);
    EditMaxHeight = new QLineEdit(this);
    EditMaxHeight->setObjectName(QStringLiteral("EditMaxHeight"));
    for (QLineEdit* e : {EditMaxWidth, EditMaxHeight})
        e->setMaximumWidth(70);
    ProgressBar = new QProgressBar(this);
    ButtonStart = new QPushButton(QStringLiteral("Start"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    ButtonClose = new QPushButton(QStringLiteral("Schließen"), this);
    ButtonStart->setDefault(true);

    auto* grid = new QGridLayout;
    auto* targetLabel = new QLabel(QStringLiteral("Zielordner:"), this);
    targetLabel->setBuddy(EditTargetDir);
    grid->addWidget(targetLabel, 0, 0);
    auto* target = new QHBoxLayout;
    target->addWidget(EditTargetDir, 1);
    target->addWidget(ButtonTargetDir);
    grid->addLayout(target, 0, 1);
    auto* formatLabel = new QLabel(QStringLiteral("Formatierung:"), this);
    formatLabel->setBuddy(ComboBoxFormat);
    grid->addWidget(formatLabel, 1, 0);
    auto* format = new QHBoxLayout;
    format->addWidget(ComboBoxFormat);
    format->addWidget(EditMaxWidth);
    format->addWidget(LabelX);
    format->addWidget(EditMaxHeight);
    format->addStretch(1);
    grid->addLayout(format, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonStart);
    buttons->addWidget(ButtonCancel);
    buttons->addWidget(ButtonClose);
    auto* main = new QVBoxLayout(this);
    main->addWidget(LabelSelCount);
    main->addLayout(grid);
    main->addWidget(ProgressBar);
    main->addLayout(buttons);

    connect(ComboBoxFormat, &QComboBox::currentIndexChanged, this, &TFormExp1A::FormatChanged);
    connect(ButtonTargetDir, &QPushButton::clicked, this, &TFormExp1A::ChooseTargetDir);
    connect(ButtonStart, &QPushButton::clicked, this, [this] { Start(); });
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormExp1A::reject);
    // During a run the button only stops it; RunFinished then shows the count and closes.
    connect(ButtonClose, &QPushButton::clicked, this, [this] {
        if (Running())
            FRun->Stop();
        else
            accept();
    });
    // Hides the size edits unless the user box is the initial choice.
    FormatChanged(ComboBoxFormat->currentIndex());
}

TFormExp1A::~TFormExp1A() = default;

bool TFormExp1A::Running() const {
    return FRun && FRun->Running();
}

int TFormExp1A::Execute(const QStringList& pictures) {
    Prepare(pictures);
    return exec();
}

void TFormExp1A::Prepare(const QStringList& pictures) {
    FPictures = pictures;
    SelCount = int(pictures.size());
    LabelSelCount->setText(QString::number(SelCount) + QStringLiteral(" Bilder ausgewählt"));
    const int index = ReadSetting(keys::ExportFormatIndex);
    // A saved index outside the list falls back to 1, the Full HD entry.
    ComboBoxFormat->setCurrentIndex(index >= 0 && index < ComboBoxFormat->count() ? index : 1);
    FormatChanged(ComboBoxFormat->currentIndex());
    EditMaxWidth->setText(QString::number(ReadSetting(keys::ExportMaxWidth)));
    EditMaxHeight->setText(QString::number(ReadSetting(keys::ExportMaxHeight)));
    EditTargetDir->setText(NativePath(ReadSetting(keys::ExportDir)));
    // At least 1 so an empty selection still gets a proper range, since a 0..0 range makes the bar
    // show a busy indicator.
    ProgressBar->setRange(0, std::max(SelCount, 1));
    ProgressBar->setValue(0);
    ButtonStart->setDefault(true);
    SetControlsEnabled(true);
}

void TFormExp1A::FormatChanged(int index) {
    const bool user = index == kExportUserBox;
    EditMaxWidth->setVisible(user);
    LabelX->setVisible(user);
    EditMaxHeight->setVisible(user);
}

void TFormExp1A::ChooseTargetDir() {
    // The folder is passed with forward separators and shown back natively, with a trailing
    // separator.
    if (const auto folder = Dialogs().PickFolder(QStringLiteral("Zielordner..."),
                                                 QDir::fromNativeSeparators(EditTargetDir->text())))
        EditTargetDir->setText(NativePath(IncludeTrailingSeparator(*folder)));
}

std::optional<int> TFormExp1A::ReadSizeEdit(QLineEdit* edit) {
    // Zero or a negative size would make every picture fail; it counts as no number.
    const auto value = ParseSizeEdit(edit->text());
    if (value && *value > 0)
        return value;
    // Focus and selection show the user which edit holds the bad value.
    edit->setFocus();
    edit->selectAll();
    return std::nullopt;
}

bool TFormExp1A::Start() {
    if (Running())
        return false;
    // The text is trimmed and normalised to forward separators with a trailing one before it is
    // checked and saved.
    const QString t = IncludeTrailingSeparator(QDir::fromNativeSeparators(EditTargetDir->text().trimmed()));
    if (t.isEmpty() || !QFileInfo(t).isDir()) {
        MsgBox().Notice(NativePath(t) + QStringLiteral("\rZielordner existiert nicht."));
        return false;
    }
    const int index = ComboBoxFormat->currentIndex();
    WriteSetting(keys::ExportFormatIndex, index);
    WriteSetting(keys::ExportDir, t);
    TExportJob job;
    job.sources = FPictures;
    job.targetFolder = t;
    // For the user box the list entry is empty and is replaced below by the two edits.
    if (index != kExportUnchanged)
        job.box = ExportFormats()[size_t(index)].box;
    if (index == kExportUnchanged || index == kExportUserBox) {
        const auto w = ReadSizeEdit(EditMaxWidth);
        if (!w)
            return false;
        const auto h = ReadSizeEdit(EditMaxHeight);
        if (!h)
            return false;
        WriteSetting(keys::ExportMaxWidth, *w);
        WriteSetting(keys::ExportMaxHeight, *h);
        // Example: edits 1024 and 768 give the box 1024 x 768.
        if (index == kExportUserBox)
            job.box = QSize(*w, *h);
    }

    // The busy cursor lives until RunFinished resets it.
    FBusy = std::make_unique<TBusyCursor>();
    ButtonClose->setDefault(true);
    ButtonClose->setFocus();
    SetControlsEnabled(false);
    ProgressBar->setValue(0);
    // Replacing FRun destroys the previous run, which has finished by now because Start returns
    // early while one runs.
    FRun = std::make_unique<TExportRun>(job);
    // A positive FThreads overrides the run's default of one worker per core.
    if (FThreads > 0)
        FRun->SetThreadCount(FThreads);
    connect(FRun.get(), &TExportRun::Progress, ProgressBar, &QProgressBar::setValue);
    connect(FRun.get(), &TExportRun::Finished, this, &TFormExp1A::RunFinished);
    FRun->Start();
    return true;
}

void TFormExp1A::RunFinished() {
    FBusy.reset();
    SetControlsEnabled(true);
    if (FRun->End() == TExportEnd::CopyFailed)
        return; // the dialog stays open for another try
    // A cancelled run also ends here: its count is shown and the dialog closes.
    MsgBox().Notice(QString::number(FRun->Count()) + QStringLiteral(" Bilder kopiert"));
    accept();
}

void TFormExp1A::SetControlsEnabled(bool enabled) {
    // Schließen and Abbrechen stay enabled so that a running export can still be stopped.
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonStart, EditTargetDir, ButtonTargetDir,
                                                      ComboBoxFormat, EditMaxWidth, EditMaxHeight})
        w->setEnabled(enabled);
}

void TFormExp1A::reject() {
    // Escape and Abbrechen reach here; during a run they only stop it, and RunFinished closes the
    // dialog afterwards.
    if (Running()) {
        FRun->Stop();
        return;
    }
    QDialog::reject();
}

void TFormExp1A::closeEvent(QCloseEvent* event) {
    if (Running()) {
        // The pictures in work finish first; the run's end then closes the dialog.
        FRun->Stop();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace lumo
