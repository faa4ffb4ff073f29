#include "browse/FormDate.h"

#include "browse/HistoryComboBox.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "imaging/PictureDecoder.h"
#include "metadata/ExifFile.h"
#include "metadata/MetadataReport.h"
#include "settings/FormPlacement.h"
#include "settings/Setting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTimeEdit>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

const keys::TBoolKey* const kTargetKeys[5] = {&keys::DateSetOrig, &keys::DateSetDigitized,
                                              &keys::DateSetDateTime, &keys::DateSetFileTime,
                                              &keys::DateSetFileName};
const char* const kTargetTexts[5] = {"Exif-Info: DateTimeOriginal", "Exif-Info: DateTimeDigitized",
                                     "Exif-Info: DateTime", "Datei-Änderungsdatum", "Dateiname"};
const char* const kTargetNames[5] = {"CheckBoxOrig", "CheckBoxDigitized", "CheckBoxDateTime",
                                     "CheckBoxFileTime", "CheckBoxFileName"};

// Texts of the program keep "\r" for line breaks; widgets break at "\n".
QString Shown(const QString& text) {
    QString t = text;
    return t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

} // namespace

QString TimeSourceHint() {
    return QStringLiteral(
        "EXIF-Info kann nur bei jpg-Bildern verwendet werden:\r"
        "  DateTimeOrig: Entstehungsdatum des Bildes\r"
        "  DateTimeDigitized: Digitalisierungszeitpunkt (bei Digitalfotos =DateTimeOrig)\r"
        "  DateTime: Datum der letzten Bearbeitung (z.B. mit einem Bildbearbeitungsprogramm)\r"
        "  Fehlt das gewählte EXIF-Datum, werden die ggf. vorliegenden anderen EXIF-Daten benutzt.\r\r"
        "Datei-Änderungsdatum: Datum der letzten Änderung lt. Filesystem\r"
        "Dateiname: Aus dem Dateinamen ermitteln, wenn dieser mit jjmmtt oder jjmmtt_hhnnss beginnt\r"
        "manuell: bitte unten selbst einstellen");
}

TFormDate::TFormDate(QWidget* parent)
    : QDialog(parent), FSplitter(new QSplitter(Qt::Horizontal, this)), FList(new QListWidget(FSplitter)),
      FSource(new QComboBox(this)), FRelative(new QCheckBox(QStringLiteral("relativ"), this)),
      FDaysLabel(new QLabel(QStringLiteral("Tage +"), this)), FDays(new QSpinBox(this)),
      FDiffTime(new QTimeEdit(this)), FDirection(new QComboBox(this)), FDate(new QDateEdit(this)),
      FTime(new QTimeEdit(this)), FZero(new QPushButton(QStringLiteral("0"), this)),
      FPictureDate(new QPushButton(QStringLiteral("Datum/Zeit des gewählten Bildes"), this)),
      FSuffix(new THistoryComboBox(this)), FPreviewMode(new QComboBox(this)),
      FPreviewPanel(new QWidget(this)), FPreview(new QLabel(FPreviewPanel)),
      FOk(new QPushButton(QStringLiteral("OK"), this)),
      FCentury(new QPushButton(QStringLiteral("nur \"20\" bzw. \"19\" vor Dateinamen setzen"), this)) {
    setObjectName(QStringLiteral("FormDate"));
    setWindowTitle(QStringLiteral("Datum setzen..."));
    setSizeGripEnabled(true);
    FLoading = true;

    FList->setObjectName(QStringLiteral("ListBoxFiles"));
    FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FList->setUniformItemSizes(true);
    FList->installEventFilter(this);
    FList->viewport()->installEventFilter(this);

    FSource->setObjectName(QStringLiteral("ComboBoxTimeSource"));
    for (int i = 0; i < kTimeSourceCount; ++i)
        FSource->addItem(TimeSourceText(TTimeSource(i)));
    FSource->setToolTip(Shown(TimeSourceHint()));
    FRelative->setObjectName(QStringLiteral("CheckBoxRelative"));
    FDays->setObjectName(QStringLiteral("SpinEditDays"));
    FDays->setRange(0, 999);
    FDiffTime->setObjectName(QStringLiteral("DiffTimePicker"));
    FDiffTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    FDiffTime->setTime(QTime(0, 0));
    FDirection->setObjectName(QStringLiteral("ComboBoxDirection"));
    FDirection->addItems({QStringLiteral("später"), QStringLiteral("früher")});
    FDate->setObjectName(QStringLiteral("DatePicker"));
    FDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FDate->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    FDate->setCalendarPopup(true);
    FTime->setObjectName(QStringLiteral("TimePicker"));
    FTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    const QDateTime now = QDateTime::currentDateTime();
    FDate->setDate(now.date());
    FTime->setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    FZero->setObjectName(QStringLiteral("ButtonZero"));
    FZero->setToolTip(QStringLiteral("Uhrzeit auf 00:00:00 setzen"));
    FPictureDate->setObjectName(QStringLiteral("ButtonPictureDate"));
    FSuffix->setObjectName(QStringLiteral("HistoryComboBoxDatSuffix"));
    FSuffix->SetHistName(QStringLiteral("FormDate\\HistoryComboBoxDatSuffix"));
    FSuffix->LoadItems();
    FPreviewMode->setObjectName(QStringLiteral("ComboBoxPictMode"));
    FPreviewMode->addItems({QStringLiteral("kleines Kontrollbild, schnell"),
                            QStringLiteral("größeres Kontrollbild, langsamer")});
    FPreview->setObjectName(QStringLiteral("ImagePreview"));
    FPreview->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FPreviewPanel->setMinimumSize(160, 120);
    FPreviewPanel->installEventFilter(this);
    FPreview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* previewLayout = new QVBoxLayout(FPreviewPanel);
    previewLayout->setContentsMargins(3, 3, 3, 3);
    previewLayout->addWidget(FPreview, 1);

    auto* right = new QWidget(FSplitter);
    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Datumsquelle:"), this), row, 0);
    grid->addWidget(FSource, row++, 1, 1, 4);
    auto* shiftRow = new QHBoxLayout;
    shiftRow->addWidget(FRelative);
    shiftRow->addWidget(FDaysLabel);
    shiftRow->addWidget(FDays);
    shiftRow->addWidget(FDiffTime);
    shiftRow->addWidget(FDirection);
    shiftRow->addStretch(1);
    grid->addLayout(shiftRow, row++, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Datum/Zeit:"), this), row, 0);
    auto* pickerRow = new QHBoxLayout;
    pickerRow->addWidget(FDate);
    pickerRow->addWidget(FTime);
    pickerRow->addWidget(FZero);
    pickerRow->addWidget(FPictureDate);
    pickerRow->addStretch(1);
    grid->addLayout(pickerRow, row++, 1, 1, 4);

    auto* targets = new QGroupBox(QStringLiteral("Setzen:"), this);
    auto* targetLayout = new QVBoxLayout(targets);
    for (int i = 0; i < 5; ++i) {
        FTargets[i] = new QCheckBox(QString::fromUtf8(kTargetTexts[i]), targets);
        FTargets[i]->setObjectName(QString::fromLatin1(kTargetNames[i]));
        targetLayout->addWidget(FTargets[i]);
    }
    auto* suffixRow = new QHBoxLayout;
    auto* suffixLabel = new QLabel(QStringLiteral("Suffix:"), this);
    suffixLabel->setBuddy(FSuffix);
    suffixRow->addWidget(suffixLabel);
    suffixRow->addWidget(FSuffix, 1);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    FOk->setDefault(true);
    buttons->addWidget(FCentury);
    buttons->addStretch(1);
    buttons->addWidget(FOk);
    buttons->addWidget(cancel);

    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addLayout(grid);
    rightLayout->addWidget(targets);
    rightLayout->addLayout(suffixRow);
    rightLayout->addWidget(FPreviewMode);
    rightLayout->addWidget(FPreviewPanel, 1);
    rightLayout->addLayout(buttons);
    FSplitter->addWidget(FList);
    FSplitter->addWidget(right);
    FSplitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FSplitter);

    // The remembered state; each choice is written back as soon as it changes.
    resize(900, 640);
    RestoreFormPlacement(*this);
    FSource->setCurrentIndex(TimeSourceFromSetting(ReadSetting(keys::DateTimeSource)));
    FRelative->setChecked(ReadSetting(keys::DateRelative));
    for (int i = 0; i < 5; ++i)
        FTargets[i]->setChecked(ReadSetting(*kTargetKeys[i]));
    FPreviewMode->setCurrentIndex(ReadSetting(keys::DatePictMode) == 1 ? 1 : 0);
    const int listWidth = ReadSetting(keys::DateListWidth, ReadSetting(keys::DateSplitLeft, 260));
    FSplitter->setSizes({listWidth, std::max(width() - listWidth, 200)});
    FLoading = false;

    connect(FSource, &QComboBox::currentIndexChanged, this, &TFormDate::SourceChanged);
    connect(FRelative, &QCheckBox::toggled, this, [this](bool on) {
        if (!FLoading)
            WriteSetting(keys::DateRelative, on);
        UpdateInputs();
    });
    for (int i = 0; i < 5; ++i)
        connect(FTargets[i], &QCheckBox::toggled, this, [this, i](bool on) {
            if (!FLoading)
                WriteSetting(*kTargetKeys[i], on);
        });
    connect(FDays, &QSpinBox::valueChanged, this, &TFormDate::UpdateInputs);
    connect(FDiffTime, &QTimeEdit::timeChanged, this, &TFormDate::UpdateInputs);
    connect(FDirection, &QComboBox::currentIndexChanged, this, &TFormDate::UpdateInputs);
    connect(FPreviewMode, &QComboBox::currentIndexChanged, this, [this](int mode) {
        if (!FLoading)
            WriteSetting(keys::DatePictMode, mode);
        ShowPreview();
    });
    connect(FSplitter, &QSplitter::splitterMoved, this,
            [this] { WriteSetting(keys::DateListWidth, FSplitter->sizes().value(0)); });
    connect(FList, &QListWidget::currentRowChanged, this, &TFormDate::CurrentEntryChanged);
    connect(FZero, &QPushButton::clicked, this, [this] { FTime->setTime(QTime(0, 0)); });
    connect(FPictureDate, &QPushButton::clicked, this, &TFormDate::TakePictureDate);
    connect(FOk, &QPushButton::clicked, this, [this] {
        RememberSuffix();
        done(fd_Ok);
    });
    connect(FCentury, &QPushButton::clicked, this, [this] { done(fd_Century); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateInputs();
}

// -- the list

void TFormDate::Prepare(const QStringList& files, const QList<int>& selected, int current) {
    FList->blockSignals(true);
    FList->clear();
    for (const QString& file : files) {
        auto* item = new QListWidgetItem(ExtractFileName(file), FList);
        item->setData(Qt::UserRole, file);
    }
    for (int i : selected)
        if (QListWidgetItem* item = FList->item(i))
            item->setSelected(true);
    FList->blockSignals(false);
    FHintRow = -1;
    UpdateScrollWidth();
    if (current >= 0 && current < FList->count()) {
        FList->setCurrentRow(current, QItemSelectionModel::Current);
        FList->item(current)->setSelected(true);
        FList->scrollToItem(FList->item(current));
    }
    CurrentEntryChanged();
}

QStringList TFormDate::Entries() const {
    QStringList files;
    for (int i = 0; i < FList->count(); ++i)
        files << FList->item(i)->data(Qt::UserRole).toString();
    return files;
}

QStringList TFormDate::ChosenEntries() const {
    QStringList chosen;
    for (int i = 0; i < FList->count(); ++i)
        if (FList->item(i)->isSelected())
            chosen << FList->item(i)->data(Qt::UserRole).toString();
    return chosen.isEmpty() ? Entries() : chosen;
}

QString TFormDate::CurrentFile() const {
    const QListWidgetItem* item = FList->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TFormDate::RemoveSelectedEntries() {
    for (QListWidgetItem* item : FList->selectedItems())
        delete item;
    FHintRow = -1;
    UpdateScrollWidth();
    CurrentEntryChanged();
}

void TFormDate::UpdateScrollWidth() {
    const QFontMetrics fm(FList->font());
    int longest = 0;
    for (int i = 0; i < FList->count(); ++i)
        longest = std::max(longest, fm.horizontalAdvance(FList->item(i)->text()));
    FScrollWidth = longest + 10;
    // Every row as wide as the longest name: the view scrolls exactly that far.
    const QSize row(FScrollWidth, fm.height() + 2);
    for (int i = 0; i < FList->count(); ++i)
        FList->item(i)->setSizeHint(row);
}

QString TFormDate::EntryHint(int row) const {
    if (row != FHintRow) {
        const QListWidgetItem* item = FList->item(row);
        FHintRow = row;
        FHintText.clear();
        if (item) {
            const QString text = MetadataSummaryText(item->data(Qt::UserRole).toString(), 0);
            FHintText = text.isEmpty() ? QStringLiteral("keine Exif-Info enthalten") : Shown(text).trimmed();
        }
    }
    return FHintText;
}

bool TFormDate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FList->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = FList->row(FList->itemAt(help->pos()));
        if (row < 0) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(help->globalPos(), EntryHint(row), FList->viewport(),
                           FList->visualItemRect(FList->item(row)));
        return true;
    }
    if (watched == FPreviewPanel && event->type() == QEvent::Resize && !FPreviewImage.isNull()) {
        FPreview->setPixmap(QPixmap::fromImage(FPreviewImage.scaledToWidth(
            PreviewWidth(), FPreviewModeShown == 1 ? Qt::SmoothTransformation : Qt::FastTransformation)));
        return false;
    }
    if (watched == FList && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            RemoveSelectedEntries();
            return true;
        }
        if (key->matches(QKeySequence::SelectAll)) {
            FList->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// -- the choice

TTimeSource TFormDate::TimeSource() const {
    return TTimeSource(std::clamp(FSource->currentIndex(), 0, kTimeSourceCount - 1));
}

void TFormDate::SetTimeSource(TTimeSource source) {
    FSource->setCurrentIndex(int(source));
}

bool TFormDate::Relative() const {
    return FRelative->isChecked();
}

TDateDifference TFormDate::DiffTime() const {
    return {FDays->value(), FDiffTime->time(), FDirection->currentIndex() == 1};
}

QCheckBox* TFormDate::TargetBox(TTimevalue target) const {
    for (int i = 0; i < 5; ++i)
        if (target == (1 << i))
            return FTargets[i];
    return nullptr;
}

TTimevalues TFormDate::TimevaluesToSet() const {
    TTimevalues values = 0;
    for (int i = 0; i < 5; ++i)
        if (FTargets[i]->isChecked())
            values |= 1 << i;
    return values;
}

QDateTime TFormDate::ManualDate() const {
    return WallClock(FDate->date(), FTime->time());
}

TRedateSettings TFormDate::Settings() const {
    TRedateSettings s;
    s.choice.source = TimeSource();
    s.choice.relative = Relative();
    s.choice.diff = DiffTime();
    s.choice.manual = ManualDate();
    s.targets = TimevaluesToSet();
    s.suffix = FSuffix->currentText();
    return s;
}

void TFormDate::RememberSuffix() {
    FSuffix->SaveItems();
}

void TFormDate::SourceChanged() {
    if (!FLoading)
        WriteSetting(keys::DateTimeSource, FSource->currentIndex());
    UpdateInputs();
}

void TFormDate::UpdateInputs() {
    const bool manual = TimeSource() == ts_manuell;
    for (QWidget* w : {static_cast<QWidget*>(FDate), static_cast<QWidget*>(FTime),
                       static_cast<QWidget*>(FZero), static_cast<QWidget*>(FPictureDate)})
        w->setEnabled(manual);
    FRelative->setVisible(!manual);
    const bool shift = !manual && FRelative->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(FDaysLabel), static_cast<QWidget*>(FDays),
                       static_cast<QWidget*>(FDiffTime), static_cast<QWidget*>(FDirection)})
        w->setVisible(shift);
    if (manual)
        return;
    const QString file = CurrentFile();
    if (file.isEmpty())
        return;
    TDateChoice choice = Settings().choice;
    const QDateTime d = getNewDate(choice, file);
    if (d.isValid()) {
        FDate->setDate(d.date());
        FTime->setTime(d.time());
    }
}

void TFormDate::TakePictureDate() {
    const QString file = CurrentFile();
    if (file.isEmpty()) {
        MsgBox().Notice(QStringLiteral("Es ist keine Datei ausgewählt."));
        return;
    }
    const auto exif = ReadExifDate(file, ds_Original);
    const QDateTime d = exif ? WallClock(*exif) : FileWallTime(file);
    if (!d.isValid())
        return;
    FDate->setDate(d.date());
    FTime->setTime(d.time());
}

// -- the preview

void TFormDate::CurrentEntryChanged() {
    UpdateInputs();
    ShowPreview();
}

int TFormDate::PreviewWidth() const {
    return std::max(FPreviewPanel->width() - 6, 16);
}

void TFormDate::ShowPreview() {
    const QString file = CurrentFile();
    const int mode = FPreviewMode->currentIndex();
    if (file != FPreviewFile || mode != FPreviewModeShown) {
        FPreviewFile = file;
        FPreviewModeShown = mode;
        FPreviewImage = QImage();
        if (!file.isEmpty()) {
            if (mode == 1) {
                // Full size, reduced smoothly below: slower, better.
                FPreviewImage = DecodePictureForDisplay(file, {});
            } else {
                TDisplayDecodeOptions options;
                options.fitInto = QSize(std::max(PreviewWidth(), 480), std::max(PreviewWidth(), 480));
                FPreviewImage = DecodeForDisplay(file, options).image;
            }
        }
    }
    if (FPreviewImage.isNull()) {
        FPreview->clear();
        return;
    }
    FPreview->setPixmap(QPixmap::fromImage(FPreviewImage.scaledToWidth(
        PreviewWidth(), mode == 1 ? Qt::SmoothTransformation : Qt::FastTransformation)));
}

void TFormDate::done(int result) {
    WriteSetting(keys::DateSplitLeft, FSplitter->sizes().value(0));
    SaveFormPlacement(*this, 96, pp_StateAndSize);
    QDialog::done(result);
}

} // namespace lumo
