#include "app/FormCopyPhotos.h"

#include "browse/HistoryComboBox.h"
#include "browse/LabeledHistoryComboBox.h"
#include "common/BusyCursor.h"
#include "common/DialogService.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "platform/RemovableMedia.h"
#include "settings/Setting.h"
#include "workflows/PhotoImportRun.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumo {

namespace {

// Message texts mark line breaks with "\r".
QString Lines(const QString& text) {
    QString t = text;
    return t.replace(u'\r', u'\n');
}

} // namespace

TFormCopyPhotos::TFormCopyPhotos(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormCopyPhotos"));
    setWindowTitle(QStringLiteral("Fotos übernehmen"));

    LabelSrcDir = new QLabel(this);
    LabelSrcDir->setObjectName(QStringLiteral("LabelSrcDir"));
    LabelSrcDir->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ButtonSource =
        new QPushButton(QStringLiteral("Laufwerk und Ordner wählen (auch Fotoapparat über USB)"), this);
    ButtonSource->setObjectName(QStringLiteral("ButtonSource"));
    ButtonSource->setAutoDefault(false);
    LabelCount = new QLabel(this);
    LabelCount->setObjectName(QStringLiteral("LabelCount"));
    LabelCopyCount = new QLabel(this);
    LabelCopyCount->setObjectName(QStringLiteral("LabelCopyCount"));
    CheckBoxSince = new QCheckBox(QStringLiteral("nur ab Datum:"), this);
    CheckBoxSince->setObjectName(QStringLiteral("CheckBoxSince"));
    DateEditSince = new QDateEdit(QDate::currentDate(), this);
    DateEditSince->setObjectName(QStringLiteral("DateEditSince"));
    DateEditSince->setCalendarPopup(true);
    DateEditSince->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));

    LabelTargetDir = new QLabel(this);
    LabelTargetDir->setObjectName(QStringLiteral("LabelTargetDir"));
    LabelTargetDir->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ButtonTarget = new QPushButton(QStringLiteral("Zielordner für die zu übertragenden Bilder ändern"), this);
    ButtonTarget->setObjectName(QStringLiteral("ButtonTarget"));
    ButtonTarget->setAutoDefault(false);
    LabelTargetInfo = new QLabel(this);
    LabelTargetInfo->setObjectName(QStringLiteral("LabelTargetInfo"));
    LabelTargetWarning = new QLabel(this);
    LabelTargetWarning->setObjectName(QStringLiteral("LabelTargetWarning"));

    CheckBoxRename = new QCheckBox(QStringLiteral("Bilder entsprechend Datum umbenennen"), this);
    CheckBoxRename->setObjectName(QStringLiteral("CheckBoxRename"));
    CheckBoxRename->setChecked(true);
    CheckBoxRename->setToolTip(QStringLiteral(
        "die übertragenen Bilder sollen in jjmmtt_hhmmss.* umbenannt werden. (Falls vorhanden, "
        "wird die Exif-Dateiinformation genutzt, sonst das Dateidatum)"));
    auto* takenBox = new QGroupBox(QStringLiteral("ggf. gleichnamige Bilder"), this);
    auto* takenGroup = new QButtonGroup(this);
    const char* takenTexts[3] = {"mit Namens&zusatz versehen", "&nicht übernehmen",
                                 "im Zielordner &überschreiben"};
    auto* takenLayout = new QVBoxLayout(takenBox);
    for (int i = 0; i < 3; ++i) {
        RadioTaken[i] = new QRadioButton(QString::fromUtf8(takenTexts[i]), takenBox);
        RadioTaken[i]->setObjectName(QStringLiteral("RadioTaken%1").arg(i));
        takenGroup->addButton(RadioTaken[i], i);
        takenLayout->addWidget(RadioTaken[i]);
    }
    RadioTaken[tk_Addition]->setChecked(true);
    Addition = new TLabeledHistoryComboBox(QStringLiteral("&vorzugsweiser Zusatz:"),
                                           QStringLiteral("HistoryComboBoxNaming"), takenBox);
    AdditionBox()->SetHistName(QStringLiteral("FormCopyPhotos\\HistoryComboBoxNaming"));
    takenLayout->addWidget(Addition);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();
    ButtonCopy = new QPushButton(QStringLiteral("jetzt kopieren"), this);
    ButtonCopy->setObjectName(QStringLiteral("ButtonCopy"));
    ButtonCopy->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAutoDefault(false);

    auto* sourceBox = new QGroupBox(QStringLiteral("Quellordner"), this);
    auto* source = new QGridLayout(sourceBox);
    source->addWidget(LabelSrcDir, 0, 0, 1, 2);
    source->addWidget(ButtonSource, 1, 0, 1, 2, Qt::AlignLeft);
    source->addWidget(LabelCount, 2, 0, 1, 2);
    source->addWidget(LabelCopyCount, 3, 0, 1, 2);
    auto* since = new QHBoxLayout;
    since->addWidget(CheckBoxSince);
    since->addWidget(DateEditSince);
    since->addStretch(1);
    source->addLayout(since, 4, 0, 1, 2);

    auto* targetBox = new QGroupBox(QStringLiteral("Zielordner"), this);
    auto* target = new QVBoxLayout(targetBox);
    target->addWidget(LabelTargetDir);
    target->addWidget(ButtonTarget, 0, Qt::AlignLeft);
    target->addWidget(LabelTargetInfo);
    target->addWidget(LabelTargetWarning);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonCopy);
    buttons->addWidget(ButtonCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(sourceBox);
    main->addWidget(targetBox);
    main->addWidget(CheckBoxRename);
    main->addWidget(takenBox);
    main->addWidget(ProgressBar);
    main->addLayout(buttons);
    setMinimumWidth(520);

    connect(ButtonSource, &QPushButton::clicked, this, &TFormCopyPhotos::ChooseSource);
    connect(ButtonTarget, &QPushButton::clicked, this, &TFormCopyPhotos::ChooseTarget);
    connect(CheckBoxSince, &QCheckBox::toggled, this, &TFormCopyPhotos::SinceChanged);
    connect(DateEditSince, &QDateEdit::dateChanged, this, &TFormCopyPhotos::SinceChanged);
    connect(CheckBoxRename, &QCheckBox::toggled, this, &TFormCopyPhotos::UpdateNamingControls);
    connect(takenGroup, &QButtonGroup::idToggled, this, &TFormCopyPhotos::UpdateNamingControls);
    connect(ButtonCopy, &QPushButton::clicked, this, [this] { StartCopy(); });
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormCopyPhotos::reject);
    UpdateNamingControls();
}

TFormCopyPhotos::~TFormCopyPhotos() = default;

THistoryComboBox* TFormCopyPhotos::AdditionBox() const {
    return Addition->Box();
}

int TFormCopyPhotos::Execute(const QString& albumRootDir) {
    Activate(albumRootDir);
    return exec();
}

void TFormCopyPhotos::Activate(const QString& albumRootDir) {
    AdditionBox()->LoadItems();
    if (AdditionBox()->History().Items().isEmpty()) {
        AdditionBox()->setEditText(QStringLiteral("a"));
        AdditionBox()->SaveItems();
    }
    FImport.SetSince(CheckBoxSince->isChecked() ? std::optional<QDate>(DateEditSince->date()) : std::nullopt);
    FImport.Activate(albumRootDir, ReadSetting(keys::ImportSrc));
    ProgressBar->hide();
    SetControlsEnabled(true);
    ShowSource();
}

void TFormCopyPhotos::ChooseSource() {
    TFileDialogRequest request;
    request.title = QStringLiteral("Quellordner auswählen...");
    request.startFolder = FImport.SrcDir();
    if (request.startFolder.isEmpty())
        request.startFolder = RemovableMedia().FirstMounted();
    if (request.startFolder.isEmpty())
        request.startFolder = IncludeTrailingSeparator(QDir::homePath());
    request.createFolders = false;
    request.folderInfo = [this](const QString& folder) {
        // The highlighted folder is the source while the user looks around.
        FImport.SetSource(folder);
        ShowSource();
        return ImportCountText(FImport.LastSurvey(), false) + QStringLiteral(", ") + FImport.CopyText();
    };
    if (const auto chosen = Dialogs().PickFolder(request)) {
        FImport.SetSource(*chosen);
        WriteSetting(keys::ImportSrc, FImport.SrcDir());
    }
    ShowSource();
}

void TFormCopyPhotos::ChooseTarget() {
    TFileDialogRequest request;
    request.title = QStringLiteral("Zielordner auswählen...");
    request.startFolder = FImport.TargetChooserStart();
    request.createFolders = true;
    if (const auto chosen = Dialogs().PickFolder(request)) {
        FImport.SetTargetDir(*chosen);
        ShowTarget();
    }
}

void TFormCopyPhotos::SinceChanged() {
    FImport.SetSince(CheckBoxSince->isChecked() ? std::optional<QDate>(DateEditSince->date()) : std::nullopt);
    ShowSource();
}

void TFormCopyPhotos::UpdateNamingControls() {
    const bool rename = CheckBoxRename->isChecked() && !Copying();
    for (QRadioButton* r : RadioTaken)
        r->setEnabled(rename);
    Addition->setEnabled(rename && RadioTaken[tk_Addition]->isChecked());
}

TImportNaming TFormCopyPhotos::NamingFromControls() const {
    TImportNaming naming;
    naming.rename = CheckBoxRename->isChecked();
    for (int i = 0; i < 3; ++i)
        if (RadioTaken[i]->isChecked())
            naming.taken = TTakenChoice(i);
    naming.addition = AdditionBox()->currentText();
    return naming;
}

void TFormCopyPhotos::ShowSource() {
    LabelSrcDir->setText(NativePath(FImport.SrcDir()));
    LabelCount->setText(FImport.CountText());
    LabelCopyCount->setText(FImport.CopyText());
    ButtonCopy->setEnabled(FImport.CanCopy() && !Copying());
    ShowTarget();
}

void TFormCopyPhotos::ShowTarget() {
    LabelTargetDir->setText(NativePath(FImport.TargetDir()));
    const TImportTargetInfo info = FImport.TargetInfo();
    LabelTargetInfo->setText(info.text);
    LabelTargetWarning->setText(Lines(info.exists ? info.warning : info.hint));
    // Red only for the warning that the folder already holds photos.
    LabelTargetWarning->setStyleSheet(info.exists ? QStringLiteral("color: #c00000;") : QString());
}

bool TFormCopyPhotos::Copying() const {
    return FRun && FRun->Running();
}

bool TFormCopyPhotos::StartCopy() {
    if (Copying())
        return false;
    AdditionBox()->SaveItems();
    FImport.SetNaming(NamingFromControls());
    const TPhotoImportJob job = FImport.Job();
    ShowSource();
    if (job.picts.isEmpty())
        return false;

    FBusy = std::make_unique<TBusyCursor>();
    ProgressBar->setValue(0);
    ProgressBar->show();
    FRun = std::make_unique<TPhotoImportRun>(job);
    connect(FRun.get(), &TPhotoImportRun::ProgressMaximum, this,
            [this](qint64 maximum) { ProgressBar->setRange(0, int(std::max<qint64>(maximum, 1))); });
    connect(FRun.get(), &TPhotoImportRun::Progress, this, [this](qint64 value) {
        ProgressBar->setValue(int(std::min<qint64>(value, ProgressBar->maximum())));
    });
    connect(FRun.get(), &TPhotoImportRun::Finished, this, &TFormCopyPhotos::RunFinished);
    FRun->Start();
    SetControlsEnabled(false);
    return true;
}

void TFormCopyPhotos::RunFinished() {
    FBusy.reset();
    ProgressBar->hide();
    const TImportEnd end = FRun->End();
    const QStringList failed = FRun->Failed();
    SetControlsEnabled(true);
    if (end == TImportEnd::FolderFailed) {
        ShowSource(); // the dialog stays open for another try
        return;
    }
    if (!failed.isEmpty()) {
        QString text = failed.size() == 1 ? QStringLiteral("1 Bild konnte nicht kopiert werden:")
                                          : QString::number(failed.size()) +
                                                QStringLiteral(" Bilder konnten nicht kopiert werden:");
        for (qsizetype i = 0; i < failed.size(); ++i)
            text += u'\r' + failed[i] + QStringLiteral(": ") + FRun->FailureReasons().value(i);
        MsgBox().ErrInfo(text);
    }
    // Nothing arrived and the folders made for it are gone again: nothing to open. A stop
    // the user asked for closes the dialog; after a failure it stays for another try.
    if (!QFileInfo(FImport.TargetDir()).isDir()) {
        if (end == TImportEnd::Stopped)
            QDialog::reject();
        else
            ShowSource();
        return;
    }
    accept();
}

void TFormCopyPhotos::SetControlsEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonSource, ButtonTarget, CheckBoxSince,
                                                      DateEditSince, CheckBoxRename})
        w->setEnabled(enabled);
    ButtonCopy->setEnabled(enabled && FImport.CanCopy());
    UpdateNamingControls();
}

void TFormCopyPhotos::reject() {
    if (Copying()) {
        // The photo being copied is finished; the run's end then closes the dialog with OK.
        FRun->Stop();
        return;
    }
    QDialog::reject();
}

void TFormCopyPhotos::closeEvent(QCloseEvent* event) {
    if (Copying()) {
        FRun->Stop();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace lumo
