/*
 * Builds the crop page's controls and wires each change of format entry, size edit, fit box or
 * orientation to ApplyTargetFormat followed by RecalcTargetSize, which hand the controls' state
 * and the picture's size to FTarget and show what it works out. RecalcTargetSize lays out the
 * preview and resets the frame, whose OnSelected callback recomputes the cropped result in
 * UpdateCropPreview. Picture() supplies the picture to all of them, keeping an upright copy while
 * the display's orientation tag asks for a turn. FRestoring keeps FormatChanged idle while saved
 * settings fill the controls, and FFormatAdapted defers adapting to a new picture until the page
 * is shown.
 */
#include "app/CropPage.h"

#include "app/CropPreview.h"
#include "browse/PictureDisplay.h"
#include "edit/CropPicture.h"
#include "imaging/Upright.h"
#include "settings/Setting.h"
#include "settings/SettingsKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumo {

TCropPage::TCropPage(TPictureDisplay& display, QWidget* parent) : QWidget(parent), FDisplay(display) {
    setObjectName(QStringLiteral("CropPage"));
    // Two short columns of controls above the preview, which takes the rest of the page, and
    // the sizes between them: the page keeps every control readable in a narrow column.
    FFormat = new QComboBox;
    FFormat->setObjectName(QStringLiteral("ComboBoxTarFormat"));
    FFormat->setEditable(true);
    FFormat->addItems(CropFormatEntries());
    // The box stays editable, but typed entries are never added to the list: FormatChanged parses
    // whatever text stands there, and the list keeps only CropFormatEntries.
    FFormat->setInsertPolicy(QComboBox::NoInsert);
    FFormat->setMinimumContentsLength(18);
    auto* group = new QGroupBox(QStringLiteral("Zielformat:"));
    group->setObjectName(QStringLiteral("RadioGroupHochQuer"));
    auto* gl = new QVBoxLayout(group);
    gl->setSpacing(0);
    // The captions' order must match the TOrientationChoice values that Orientation() and
    // OrientationButton use as indices into FOrientation.
    const char* captions[] = {"&automatisch", "&Hochformat", "&Querformat"};
    for (int i = 0; i < 3; ++i) {
        FOrientation[i] = new QRadioButton(QString::fromUtf8(captions[i]));
        gl->addWidget(FOrientation[i]);
        // clicked, not toggled: setChecked, as just below, does not reach OrientationClicked, only
        // a user's click does.
        connect(FOrientation[i], &QRadioButton::clicked, this, &TCropPage::OrientationClicked);
    }
    FOrientation[oc_Automatic]->setChecked(true);
    FWidth = new QLineEdit;
    FWidth->setObjectName(QStringLiteral("EditWidth"));
    FHeight = new QLineEdit;
    FHeight->setObjectName(QStringLiteral("EditHeight"));
    for (QLineEdit* e : {FWidth, FHeight}) {
        e->setMaximumWidth(60);
        // The size edits start disabled; ApplyTargetFormat enables them as FTarget.EditsEnabled
        // says.
        e->setEnabled(false);
    }
    FPixel = new QCheckBox(QStringLiteral("Pixel"));
    FPixel->setToolTip(QStringLiteral("ohne Haken: Seitenverhältnis\nmit Haken: genaue Größe in Pixel"));
    FPixel->setEnabled(false);
    FFit = new QCheckBox(QStringLiteral("Einpassen"));
    FDateStamp = new QCheckBox(QStringLiteral("Datum ins Bild einblenden?"));
    FReplace = new QCheckBox(QStringLiteral("Originalbild ersetzen?"));
    FAutoName = new QCheckBox(QStringLiteral("Dateiname automatisch"));
    FAutoName->setToolTip(
        QStringLiteral("neuen Dateinamen entsprechend Exif-Datum oder Datum aus dem Dateinamen erzeugen"));
    FOrigDate = new QCheckBox(QStringLiteral("Orig.-Datum setzen"));
    FOrigDate->setObjectName(QStringLiteral("CheckBoxSetOrigDate"));
    FOrigDate->setToolTip(QStringLiteral("gescanntes Bild mit dem obigen Datum versehen?"));
    FDate = new QDateEdit;
    FDate->setObjectName(QStringLiteral("DateTimePickerScan"));
    FDate->setCalendarPopup(true);
    FDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FSave = new QPushButton(QStringLiteral("&Ausschnitt speichern"));
    FSave->setObjectName(QStringLiteral("ButtonSaveCropped"));

    auto* left = new QVBoxLayout;
    left->addWidget(FFormat);
    left->addWidget(group);
    auto* edits = new QHBoxLayout;
    edits->addWidget(FWidth);
    edits->addWidget(new QLabel(QStringLiteral("x")));
    edits->addWidget(FHeight);
    edits->addStretch();
    left->addLayout(edits);
    auto* editBoxes = new QHBoxLayout;
    editBoxes->addWidget(FPixel);
    editBoxes->addWidget(FFit);
    editBoxes->addStretch();
    left->addLayout(editBoxes);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(FDateStamp);
    right->addWidget(FReplace);
    right->addWidget(FAutoName);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(FOrigDate);
    dateRow->addWidget(FDate);
    dateRow->addStretch();
    right->addLayout(dateRow);
    right->addWidget(FSave);
    right->addStretch();
    auto* controls = new QHBoxLayout;
    controls->addLayout(left);
    controls->addLayout(right);
    controls->addStretch();

    // The preview draws and drags this page's own frame, so both always work on the same geometry.
    FPreview = new TCropPreview(FFrame);
    FSourceLabel = new QLabel;
    FTargetLabel = new QLabel;
    FSelectionLabel = new QLabel;
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addLayout(controls);
    for (QLabel* label : {FSourceLabel, FTargetLabel, FSelectionLabel})
        page->addWidget(label);
    page->addWidget(FPreview, 1);

    FFrame.OnSelected = [this] {
        UpdateCropPreview();
    };
    FFrame.OnChanged = [this] {
        FPreview->update();
    };
    // Restoring before any connection below is made means filling the controls writes no setting
    // back and runs no recalculation.
    RestoreSettings();

    // Only a changed entry counts: leaving the box (say for "Ausschnitt speichern") must not
    // reset the frame the user has just drawn.
    const auto entryChanged = [this] {
        if (FFormat->currentText() != FAppliedEntry)
            FormatChanged();
    };
    connect(FFormat, &QComboBox::activated, this, entryChanged);
    connect(FFormat->lineEdit(), &QLineEdit::editingFinished, this, entryChanged);
    for (QLineEdit* e : {FWidth, FHeight})
        connect(e, &QLineEdit::textEdited, this, [this] {
            ApplyTargetFormat();
            RecalcTargetSize();
        });
    connect(FPixel, &QCheckBox::toggled, this, [this](bool on) {
        WriteSetting(keys::Pixel, on);
        RecalcTargetSize();
    });
    connect(FFit, &QCheckBox::toggled, this, [this] {
        ApplyTargetFormat();
        RecalcTargetSize();
    });
    connect(FDateStamp, &QCheckBox::toggled, this, [this] { UpdateCropPreview(); });
    // These boxes are only stored here; ReplaceOriginal and AutoNaming read them when the crop is
    // saved.
    connect(FReplace, &QCheckBox::toggled, this, [](bool on) { WriteSetting(keys::OverrideOrig, on); });
    connect(FAutoName, &QCheckBox::toggled, this, [](bool on) { WriteSetting(keys::AutoNaming, on); });
    // The box enables the date field; both date the scans and the crops named by date.
    connect(FOrigDate, &QCheckBox::toggled, this, [this](bool on) {
        WriteSetting(keys::SetOrigDate, on);
        FDate->setEnabled(on);
    });
    connect(FDate, &QDateEdit::dateChanged, this, [](const QDate& d) { WriteSetting(keys::ManualDate, d); });
}

void TCropPage::RestoreSettings() {
    // Guards FormatChanged against the entry's text being set below.
    FRestoring = true;
    FWidth->setText(QString::number(ReadSetting(keys::UserWidth)));
    FHeight->setText(QString::number(ReadSetting(keys::UserHeight)));
    FPixel->setChecked(ReadSetting(keys::Pixel));
    FReplace->setChecked(ReadSetting(keys::OverrideOrig));
    FAutoName->setChecked(ReadSetting(keys::AutoNaming));
    FOrigDate->setChecked(ReadSetting(keys::SetOrigDate));
    FDate->setEnabled(FOrigDate->isChecked());
    const QDate manual = ReadSetting(keys::ManualDate);
    // An invalid or unset saved date falls back to today.
    FDate->setDate(manual.isValid() ? manual : QDate::currentDate());
    const int x = ReadSetting(keys::FmtX), y = ReadSetting(keys::FmtY);
    FTarget.FormatProp = QPoint(x, y);
    const QStringList entries = CropFormatEntries();
    // A saved entry text is restored only when the saved x is at least 1; otherwise y picks the
    // item: 1 the second to last, 2 the last, anything else the first, so with five entries y = 2
    // selects index 4.
    if (x >= 1 && !ReadSetting(keys::FmtSt).isEmpty())
        FFormat->setEditText(ReadSetting(keys::FmtSt));
    else
        FFormat->setCurrentIndex(y == 1 ? entries.size() - 2 : y == 2 ? entries.size() - 1 : 0);
    // Only fitEnabled is taken from the parse; FormatProp keeps the values read from the settings.
    const TFormatEntry e = ParseFormatEntry(FFormat->currentText(), FTarget.FormatProp);
    FFit->setEnabled(e.fitEnabled);
    // Recorded so that leaving the box without a change does not run FormatChanged.
    FAppliedEntry = FFormat->currentText();
    FRestoring = false;
}

TCropTarget::TControls TCropPage::Controls() const {
    TCropTarget::TControls c;
    c.fitChecked = FFit->isChecked();
    c.fitEnabled = FFit->isEnabled();
    c.pixelChecked = FPixel->isChecked();
    c.widthText = FWidth->text();
    c.heightText = FHeight->text();
    c.entryText = FFormat->currentText();
    return c;
}

TOrientationChoice TCropPage::Orientation() const {
    if (FOrientation[oc_Portrait]->isChecked())
        return oc_Portrait;
    if (FOrientation[oc_Landscape]->isChecked())
        return oc_Landscape;
    return oc_Automatic;
}

// Empty unless the size is in pixels; then the fit size when fitting, the target format's own
// numbers when both are positive, and otherwise the size RecalcTargetSize last worked out.
QSize TCropPage::ExactSize() const {
    const TCropTarget::TControls c = Controls();
    if (!FTarget.PixelSized(c))
        return {};
    if (TCropTarget::Fitting(c))
        return FTarget.FitSize(c);
    if (FTarget.TargetFmt.x() > 0 && FTarget.TargetFmt.y() > 0)
        return QSize(FTarget.TargetFmt.x(), FTarget.TargetFmt.y());
    return QSize(FTarget.newWidth, FTarget.newHeight);
}

bool TCropPage::ReplaceOriginal() const {
    return FReplace->isChecked();
}
bool TCropPage::AutoNaming() const {
    return FAutoName->isChecked();
}
bool TCropPage::SetOrigDate() const {
    return FOrigDate->isChecked();
}
QDate TCropPage::ChosenDate() const {
    return FDate->date();
}

void TCropPage::FormatChanged() {
    if (FRestoring)
        return;
    FAppliedEntry = FFormat->currentText();
    const TFormatEntry e = ParseFormatEntry(FFormat->currentText(), FTarget.FormatProp);
    // FormatProp takes the parsed value even when the entry is not applied, so a later entry is
    // parsed against it.
    FTarget.FormatProp = e.prop;
    if (e.kind == TFormatEntry::fe_Malformed)
        QApplication::beep();
    // An entry that is not to be applied leaves the edits, the fit box and the frame as they are.
    if (!e.apply)
        return;
    FFit->setEnabled(e.fitEnabled);
    ApplyTargetFormat();
    RecalcTargetSize();
}

const QImage& TCropPage::Picture() {
    const QImage& shown = FDisplay.Bitmap();
    if (!TurnsUpright()) {
        // No turn needed: the upright copy is released and the display's own picture is cropped.
        FUpright = QImage();
        return shown;
    }
    // The cache key changes with each new or altered image in the display, so a stale upright copy
    // is turned again.
    if (FUpright.isNull() || FUprightFrom.cacheKey() != shown.cacheKey()) {
        FUprightFrom = shown;
        FUpright = Upright(shown, FDisplay.Metadata().Orientation());
    }
    return FUpright;
}

bool TCropPage::TurnsUpright() const {
    if (FDisplay.PictureModified()) // turned in memory: upright already
        return false;
    const int tag = FDisplay.Metadata().Orientation();
    // Any other tag, 1, a mirrored one or none, crops the picture as stored.
    return tag == 3 || tag == 6 || tag == 8;
}

void TCropPage::ApplyTargetFormat() {
    // Sizes are taken from the upright picture, so portrait and landscape follow the picture as
    // seen.
    const QSize picture = Picture().size();
    FTarget.ApplyTargetFormat(Controls(), picture);
    FWidth->setEnabled(FTarget.EditsEnabled);
    FHeight->setEnabled(FTarget.EditsEnabled);
    FPixel->setEnabled(FTarget.PixelEnabled);
    // The user's size is written only when FTarget says so; the format is written on every call.
    if (FTarget.StoreUserSize) {
        WriteSetting(keys::UserWidth, FTarget.UserSize.width());
        WriteSetting(keys::UserHeight, FTarget.UserSize.height());
    }
    WriteSetting(keys::FmtX, FTarget.FormatProp.x());
    WriteSetting(keys::FmtY, FTarget.FormatProp.y());
    WriteSetting(keys::FmtSt, FFormat->currentText());
}

void TCropPage::RecalcTargetSize() {
    const QSize picture = Picture().size();
    FTarget.RecalcTargetSize(Controls(), picture);
    // The relation is set before the frame's default rectangle is laid out, so the new frame
    // already keeps it.
    FFrame.setWidthHeightRelation(FTarget.Relation);
    LayoutPreview();
    FTargetLabel->setText(FTarget.TargetLabel(Controls()));
    FFrame.setDefaultInnerRect(); // raises OnSelected: the preview follows
}

void TCropPage::LayoutPreview() {
    const QImage& picture = Picture();
    const bool beside = !ResultOnFullScreen();
    const QSize preview = CropPreviewSize(FPreview->PaintArea(), picture.size(), beside);
    const int m = TCropPreview::kHandleMargin;
    // The bounds sit the handles' margin inside the preview: a 300x200 preview gives bounds from
    // (6,6) to (306,206).
    FFrame.setBoundsRect({m, m, m + preview.width(), m + preview.height()});
    // While the full screen shows the result, no result pointer goes to the preview, so none is
    // drawn beside the picture.
    FPreview->SetPictures(&picture, preview, beside ? &FResult : nullptr);
    FSourceLabel->setText(lumo::SourceLabel(preview));
}

void TCropPage::UpdateCropPreview() {
    const QImage& picture = Picture();
    // With no picture or an empty frame the result and the selection label are cleared, and
    // storing finds a null Result().
    if (picture.isNull() || FFrame.Width() <= 0 || FFrame.Height() <= 0) {
        FResult = QImage();
        FSelectionLabel->clear();
        FPreview->update();
        return;
    }
    // The format's relation holds in the picture's own pixels, not only in the preview's.
    const QRect part = InnerRectInPicture(FFrame.innerRect(), {FFrame.Width(), FFrame.Height()},
                                          picture.size(), FFrame.WidthHeightRelation());
    const TCropTarget::TControls c = Controls();
    // A fit size is passed only while fitting; an empty size leaves the cropped part at its own
    // size.
    FResult = CropResult(picture, part, TCropTarget::Fitting(c) ? FTarget.FitSize(c) : QSize());
    if (FDateStamp->isChecked())
        StampDate(FResult, FDisplay.DateText(), FTarget.TargetFmt.y());
    FSelectionLabel->setText(lumo::SelectionLabel(part.size(), picture.size()));
    FPreview->update();
    // Only while the full screen exists, and only when a show callback was set.
    if (ResultOnFullScreen() && FShowOnFullScreen)
        FShowOnFullScreen(FResult);
}

void TCropPage::OrientationClicked() {
    FTarget.FFormatKind = OrientationFor(Orientation(), Picture().size());
    ApplyTargetFormat();
    RecalcTargetSize();
}

void TCropPage::Adapt() {
    LayoutPreview();
    // LayoutPreview runs first so that PreviewSize reflects the current picture before the
    // orientation is adapted to it.
    FTarget.FFormatKind = AdaptedOrientation(Orientation(), FPreview->PreviewSize());
    ApplyTargetFormat();
    RecalcTargetSize();
    // Set last, after the frame and result follow the new picture; PageShown and resizeEvent rely
    // on it.
    FFormatAdapted = true;
}

void TCropPage::PageShown() {
    if (!FFormatAdapted)
        Adapt();
    else
        UpdateCropPreview();
}

void TCropPage::PictureChanged() {
    // Cleared even when hidden, so the next PageShown adapts.
    FFormatAdapted = false;
    // Asking for the full pixels may report the picture again; one adaptation is enough.
    if (isVisible() && !FAdapting) {
        FAdapting = true;
        Adapt();
        FAdapting = false;
    }
}

void TCropPage::PictureEdited() {
    // Hidden, the page only marks itself for adapting on its next showing.
    if (isVisible()) {
        ApplyTargetFormat();
        RecalcTargetSize();
    } else {
        FFormatAdapted = false;
    }
}

void TCropPage::SetFrameVisible(bool visible) {
    FPreview->setVisible(visible);
}

void TCropPage::SetFullScreen(std::function<bool()> exists, std::function<void(const QImage&)> show) {
    FFullScreenExists = std::move(exists);
    FShowOnFullScreen = std::move(show);
}

void TCropPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Before the first adaptation there is nothing laid out to follow; afterwards a resize puts
    // the frame back to its default rectangle, dropping one drawn by hand.
    if (isVisible() && FFormatAdapted) {
        LayoutPreview();
        FFrame.setDefaultInnerRect();
    }
}

} // namespace lumo
