#include "browse/FormOpt.h"

#include "browse/ColorSwatch.h"
#include "browse/OptionsModel.h"
#include "common/BusyCursor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumo {

namespace {

std::optional<QColor> QtColorDialog(const QColor& initial, const QString& title, QWidget* parent) {
    // Qt's own dialog, which speaks German with the program's translations loaded.
    const QColor c = QColorDialog::getColor(initial, parent, title, QColorDialog::DontUseNativeDialog);
    if (!c.isValid())
        return std::nullopt;
    return c;
}

QCheckBox* AddCheckBox(QVBoxLayout* layout, const QString& text, const char* name) {
    auto* box = new QCheckBox(text);
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    return box;
}

// A group of exclusive choices; the id of each button is its value.
QButtonGroup* AddChoices(QWidget* owner, QVBoxLayout* layout, const QString& title,
                         const QStringList& choices, const char* name) {
    auto* box = new QGroupBox(title);
    box->setObjectName(QString::fromLatin1(name));
    auto* inner = new QVBoxLayout(box);
    auto* group = new QButtonGroup(owner);
    group->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < choices.size(); ++i) {
        auto* radio = new QRadioButton(choices[i]);
        group->addButton(radio, i);
        inner->addWidget(radio);
    }
    layout->addWidget(box);
    return group;
}

void Check(QButtonGroup* group, int id) {
    const QSignalBlocker block(group);
    if (QAbstractButton* b = group->button(id))
        b->setChecked(true);
}

void Check(QCheckBox* box, bool on) {
    const QSignalBlocker block(box);
    box->setChecked(on);
}

} // namespace

TFormOpt::TFormOpt(TOptionsModel& model, QWidget* parent)
    : QDialog(parent), FModel(model), FChooseColor(QtColorDialog) {
    setObjectName(QStringLiteral("FormOpt"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("PageControl"));
    FPages->addTab(MakeSlideShowPage(), QStringLiteral("Dia-Show/Vollbild"));
    FPages->addTab(MakeAlbumsPage(), QStringLiteral("Alben"));
    FPages->addTab(MakeExifPage(), QStringLiteral("Exif-Info"));
    FPages->addTab(MakeSoundPage(), QStringLiteral("Sound"));
    FPages->addTab(MakeFileTypesPage(), QStringLiteral("Dateitypen"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // Every change is in force already: both buttons only close.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages);
    layout->addWidget(buttons);

    FModel.LoadAtCreation();
    ShowCreationValues();
    connect(FPages, &QTabWidget::currentChanged, this, &TFormOpt::PageShown);
}

QWidget* TFormOpt::MakeSlideShowPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    FSlideInterval = new QSpinBox;
    FSlideInterval->setObjectName(QStringLiteral("SlideInterval"));
    FSlideInterval->setRange(TOptionsModel::kMinSlideInterval, TOptionsModel::kMaxSlideInterval);
    FSlideInterval->setSingleStep(TOptionsModel::kSlideIntervalStep);
    form->addRow(QStringLiteral("Anzeigedauer eines Bildes (in 1/10s):"), FSlideInterval);
    connect(FSlideInterval, &QSpinBox::valueChanged, this, [this](int v) { FModel.SetSlideInterval(v); });

    const QString fullTitle = QStringLiteral("Hintergrundfarbe für ungenutzte Bereiche");
    FFullBackground = new TColorSwatch;
    FFullBackground->setObjectName(QStringLiteral("FullBackground"));
    form->addRow(fullTitle, FFullBackground);
    connect(FFullBackground, &QAbstractButton::clicked, this, [this, fullTitle] {
        ChooseColor(FFullBackground, fullTitle, &TOptionsModel::SetFullBackground);
    });

    const QString transparentTitle =
        QStringLiteral("Hintergrundfarbe für transparente Bilder (.emf, .wmf, .gif)");
    FTransparentBackground = new TColorSwatch;
    FTransparentBackground->setObjectName(QStringLiteral("TransparentBackground"));
    form->addRow(transparentTitle, FTransparentBackground);
    connect(FTransparentBackground, &QAbstractButton::clicked, this, [this, transparentTitle] {
        ChooseColor(FTransparentBackground, transparentTitle, &TOptionsModel::SetTransparentBackground);
    });
    layout->addLayout(form);

    FSecondMonitor = AddCheckBox(
        layout, QStringLiteral("Vollbild beim Start auf 2. Monitor zeigen, falls vorhanden"), "UseMon2");
    FShowDate = AddCheckBox(layout, QStringLiteral("Aufnahmedatum einblenden"), "ShowDateFS");
    FTextOnFullScreen =
        AddCheckBox(layout, QStringLiteral("Exif-Textinformationen einblenden"), "TextOnFullScreen");
    FShowKeywords = AddCheckBox(layout, QStringLiteral("Exif-Keywords einblenden"), "ExifShowKeywords");
    FShowAuthor = AddCheckBox(layout, QStringLiteral("Exif-Autor einblenden"), "ShowAuthorFS");
    layout->addStretch();
    connect(FSecondMonitor, &QCheckBox::toggled, this, [this](bool on) { FModel.SetSecondMonitor(on); });
    connect(FShowDate, &QCheckBox::toggled, this, [this](bool on) { FModel.SetShowDate(on); });
    connect(FTextOnFullScreen, &QCheckBox::toggled, this,
            [this](bool on) { FModel.SetTextOnFullScreen(on); });
    connect(FShowKeywords, &QCheckBox::toggled, this, [this](bool on) { FModel.SetShowKeywords(on); });
    connect(FShowAuthor, &QCheckBox::toggled, this, [this](bool on) { FModel.SetShowAuthor(on); });
    return page;
}

QWidget* TFormOpt::MakeAlbumsPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    FAlbumRule = AddChoices(this, layout, QStringLiteral("Bei Knoten mit Unterknoten zeigen"),
                            {QStringLiteral("nur direkt enthaltene Bilder"),
                             QStringLiteral("in allen Unteralben gleichzeitig vorhandene Bilder zusätzlich"),
                             QStringLiteral("alle Bilder aller Unteralben zusätzlich")},
                            "ShowSubAlb");
    layout->addStretch();
    connect(FAlbumRule, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            FModel.SetAlbumRule(id);
    });
    return page;
}

QWidget* TFormOpt::MakeExifPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    FExifHint = AddChoices(
        this, layout, QStringLiteral("Anzeige der Exif-Info als Tooltip in der Bilderliste"),
        {QStringLiteral("Minimal"), QStringLiteral("Vordefinierte Auswahl"), QStringLiteral("Komplett")},
        "ShowExif");
    FDisplayCaption =
        AddCheckBox(layout, QStringLiteral("Texte auf Anzeige-Tab anzeigen"), "ShowExifOnDispTab");
    layout->addStretch();
    connect(FExifHint, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            FModel.SetExifHint(id);
    });
    connect(FDisplayCaption, &QCheckBox::toggled, this, [this](bool on) { FModel.SetDisplayCaption(on); });
    return page;
}

QWidget* TFormOpt::MakeSoundPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Basisordner für Hintergrundmusik:")));
    auto* row = new QHBoxLayout;
    FSoundBaseFolder = new QLineEdit;
    FSoundBaseFolder->setObjectName(QStringLiteral("SndBaseDir"));
    auto* choose = new QToolButton;
    choose->setObjectName(QStringLiteral("ChooseSndBaseDir"));
    choose->setText(QStringLiteral("..."));
    row->addWidget(FSoundBaseFolder);
    row->addWidget(choose);
    layout->addLayout(row);
    FSoundTitles = new QListWidget;
    FSoundTitles->setObjectName(QStringLiteral("SoundTitles"));
    layout->addWidget(FSoundTitles);
    connect(FSoundBaseFolder, &QLineEdit::textEdited, this,
            [this](const QString& text) { FModel.SetSoundBaseFolder(text); });
    connect(choose, &QToolButton::clicked, this, [this] {
        if (FModel.ChooseSoundBaseFolder()) {
            FSoundBaseFolder->setText(FModel.Values().soundBaseFolder);
            PageShown(pgSound);
        }
    });
    connect(FSoundTitles, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { FModel.PlaySoundTitle(FSoundTitles->row(item)); });
    return page;
}

QWidget* TFormOpt::MakeFileTypesPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(
        QStringLiteral("Lumo für Dateien mit folgenden Extensionen\nals Standardprogramm öffnen:")));
    FFileTypes = new QListWidget;
    FFileTypes->setObjectName(QStringLiteral("FileTypes"));
    for (const QString& ext : TOptionsModel::FileExtensions()) {
        auto* item = new QListWidgetItem(ext, FFileTypes);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(FFileTypes);
    // The defaults are the user's own: no administrator is needed.
    auto* note = new QLabel(QStringLiteral("Diese Zuordnungen gelten nur für Ihr\nBenutzerkonto; andere "
                                           "Benutzer behalten\nihre Standardprogramme."));
    note->setObjectName(QStringLiteral("FileTypesNote"));
    layout->addWidget(note);
    connect(FFileTypes, &QListWidget::itemChanged, this, &TFormOpt::FileTypeToggled);
    return page;
}

void TFormOpt::ShowCreationValues() {
    const TOptionValues& v = FModel.Values();
    {
        const QSignalBlocker block(FSlideInterval);
        FSlideInterval->setValue(v.slideInterval);
    }
    FFullBackground->SetColor(ToQColor(v.fullBackground));
    FTransparentBackground->SetColor(ToQColor(v.transparentBackground));
    Check(FSecondMonitor, v.secondMonitor);
    Check(FAlbumRule, v.albumRule);
    Check(FExifHint, v.exifHint);
    Check(FDisplayCaption, v.displayCaption);
}

void TFormOpt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    PageShown(FPages->currentIndex());
}

void TFormOpt::PageShown(int page) {
    const TOptionValues& v = FModel.Values();
    switch (page) {
    case pgSlideShow:
        FModel.LoadSlideShowPage();
        Check(FShowDate, v.showDate);
        Check(FTextOnFullScreen, v.textOnFullScreen);
        Check(FShowKeywords, v.showKeywords);
        Check(FShowAuthor, v.showAuthor);
        if (FSoundBaseFolder->text() != v.soundBaseFolder) {
            const QSignalBlocker block(FSoundBaseFolder);
            FSoundBaseFolder->setText(v.soundBaseFolder);
        }
        break;
    case pgSound:
        FSoundTitles->clear();
        FSoundTitles->addItems(FModel.SoundTitles());
        break;
    case pgFileTypes:
        ShowFileTypes();
        break;
    default:
        break;
    }
}

void TFormOpt::ShowFileTypes() {
    TBusyCursor busy;
    const QList<bool> states = FModel.LoadFileTypes();
    const QSignalBlocker block(FFileTypes);
    for (int i = 0; i < FFileTypes->count() && i < states.size(); ++i)
        FFileTypes->item(i)->setCheckState(states[i] ? Qt::Checked : Qt::Unchecked);
}

void TFormOpt::FileTypeToggled(QListWidgetItem* item) {
    {
        TBusyCursor busy;
        FModel.SetFileType(FFileTypes->row(item), item->checkState() == Qt::Checked);
    }
    // Extensions of one type (".jpg", ".jpeg") follow each other; a refusal shows as well.
    ShowFileTypes();
}

void TFormOpt::ChooseColor(TColorSwatch* swatch, const QString& title, void (TOptionsModel::*set)(TColor)) {
    const auto chosen = FChooseColor(swatch->Color(), title, this);
    if (!chosen)
        return;
    swatch->SetColor(*chosen);
    (FModel.*set)(FromQColor(*chosen));
}

} // namespace lumo
