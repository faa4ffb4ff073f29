/*
 * Builds the scrollable "Exif" page and gives access to its inputs by TExifField. Each of the six
 * fields gets a check box that enables its input: the first four, through ef_Keywords, are
 * labelled history combo boxes, and the last two are plain text edits under their own caption row.
 * A hidden keyword picker with a drag grip sits below the keywords box, followed by the stars, the
 * store and preset buttons, a read-only preset display and the camera-model box. Text and SetText
 * convert multi-line text between CR LF and LF, and an event filter and showEvent report focus
 * changes and page showing as signals.
 */
#include "app/ExifPage.h"

#include "app/KeywordListBox.h"
#include "app/StarBox.h"
#include "browse/HistoryComboBox.h"
#include "browse/LabeledHistoryComboBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace lumo {

namespace {

// Indexed by TExifField; the & marks each caption's mnemonic, and for the two text fields the
// label's buddy is the edit.
const char* const kCaptions[kExifFieldCount] = {
    "&Titel:", "&Autor:", "Be&treff:", "&Schlüsselwörter:", "&Beschreibung:", "&Kommentare:"};
// Only the first four have names, because only those become history boxes; the empty entries are
// never passed to BoxName.
const char* const kBoxNames[kExifFieldCount] = {"HistoryComboBoxTitle",
                                                "HistoryComboBoxAuthor",
                                                "HistoryComboBoxSubject",
                                                "HistoryComboBoxKeywords",
                                                "",
                                                ""};

const QString kKeywordsHelp =
    QStringLiteral("Mit <Umsch+Enter> können Sie zum Ende des\n"
                   "gerade erreichten Schlüsselworts gehen.\n\n"
                   "<Umsch+Enter> aktiviert außerdem die Auswahlliste\n"
                   "für bereits benutzte Schlüsselwörter, damit\n"
                   "Sie mit Tippen eines Anfangsbuchstabens die\n"
                   "gewünschte Position schnell erreichen.\n\n"
                   "Hinweis:\n"
                   "Ein überflüssiges abschließendes Semikolon wird\n"
                   "nicht in die zu speichernden Daten übertragen.\n\n"
                   "Wenn die 254 möglichen Zeichen des Feldes \"Keywords\" nicht\n"
                   "ausreichen, schreiben Sie >B in das Feld \"Keywords\" und alle\n"
                   "Schlüsselwörter in das Feld Beschreibung.");

// The handle below the keyword picker: dragging it sets the picker's height.
class TPickerGrip : public QWidget {
public:
    // It is 6 pixels high and draws nothing (empty paintEvent), so it shows only through its
    // resize cursor.
    explicit TPickerGrip(QWidget* target, QWidget* parent) : QWidget(parent), FTarget(target) {
        setFixedHeight(6);
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The start point and height are taken at the press, so each move sets the height relative
        // to them rather than step by step.
        FStartY = event->globalPosition().toPoint().y();
        FStartHeight = FTarget->height();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const int dy = event->globalPosition().toPoint().y() - FStartY;
        // The height never drops below 50: starting at 160 and dragged up by 130 gives max(50, 30)
        // = 50.
        FTarget->setFixedHeight(std::max(50, FStartHeight + dy));
    }
    void paintEvent(QPaintEvent*) override {}

private:
    QWidget* FTarget;
    int FStartY = 0;
    int FStartHeight = 0;
};

// Multi-line boxes speak LF; the program keeps CR LF as the pictures do.
QString ToWindowsBreaks(QString text) {
    // Order matters: CR LF first becomes LF, then a stray CR becomes LF, then every LF becomes CR
    // LF. "a\rb\r\nc" turns into "a\nb\nc" and then into "a\r\nb\r\nc". Turning CR into LF first
    // would make CR LF two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return text.replace(u'\n', QLatin1String("\r\n"));
}

// Leaves only LF breaks, the form the plain text edit is given.
QString ToEditorBreaks(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

} // namespace

QString TExifPage::BoxName(TExifField field) {
    return QString::fromLatin1(kBoxNames[field]);
}

TExifPage::TExifPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ExifPage"));
    // The content sits in a frameless, resizable scroll area, so the fields stay reachable in a
    // short window.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    scroll->setWidget(content);
    auto* grid = new QGridLayout(content);
    // Column 0 holds the check boxes; column 1, with the inputs, takes the spare width.
    grid->setColumnStretch(1, 1);
    int row = 0;

    for (int f = 0; f < kExifFieldCount; ++f) {
        const auto field = TExifField(f);
        auto* check = new QCheckBox(content);
        // Every field starts checked, so all fields are stored until the user unchecks one.
        check->setChecked(true);
        check->setToolTip(QStringLiteral("Feld beim Speichern berücksichtigen"));
        FChecks[f] = check;
        QWidget* input = nullptr;
        // Relies on enum order: ef_Title to ef_Keywords are history boxes, ef_Description and
        // ef_Comments are text edits; HistoryBox and TextBox test the same bounds.
        if (f <= ef_Keywords) {
            auto* labeled =
                new TLabeledHistoryComboBox(QString::fromUtf8(kCaptions[f]), BoxName(field), content);
            input = labeled->Box();
            grid->addWidget(check, row, 0, Qt::AlignBottom);
            // The keywords row holds the box and an info icon whose tooltip carries the help; the
            // picker panel follows in its own grid row, hidden until ShowPicker shows it.
            if (field == ef_Keywords) {
                auto* line = new QWidget(content);
                auto* h = new QHBoxLayout(line);
                h->setContentsMargins(0, 0, 0, 0);
                h->addWidget(labeled, 1);
                auto* info = new QLabel(line);
                info->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
                info->setToolTip(kKeywordsHelp);
                h->addWidget(info, 0, Qt::AlignBottom);
                grid->addWidget(line, row++, 1);
                FPickerPanel = new QWidget(content);
                auto* v = new QVBoxLayout(FPickerPanel);
                v->setContentsMargins(0, 0, 0, 0);
                v->setSpacing(0);
                FPicker = new TKeywordListBox(FPickerPanel);
                FPicker->setObjectName(QStringLiteral("KeywordPicker"));
                // Starts 160 pixels high; the grip changes this fixed height.
                FPicker->setFixedHeight(160);
                v->addWidget(FPicker);
                v->addWidget(new TPickerGrip(FPicker, FPickerPanel));
                FPickerPanel->hide();
                grid->addWidget(FPickerPanel, row++, 1);
            } else {
                grid->addWidget(labeled, row++, 1);
            }
        } else {
            auto* label = new QLabel(QString::fromUtf8(kCaptions[f]), content);
            auto* edit = new QPlainTextEdit(content);
            edit->setObjectName(f == ef_Description ? QStringLiteral("MemoDescription")
                                                    : QStringLiteral("MemoComments"));
            // Tab moves the focus on instead of inserting a tab character.
            edit->setTabChangesFocus(true);
            edit->setFixedHeight(70);
            label->setBuddy(edit);
            grid->addWidget(label, row++, 1);
            // For text fields the check box sits top-aligned in the edit's row, while the caption
            // takes the row above.
            grid->addWidget(check, row, 0, Qt::AlignTop);
            grid->addWidget(edit, row++, 1);
            input = edit;
        }
        FInputs[f] = input;
        // Every field input is watched for focus, so focusing anything other than the keywords box
        // can hide the picker.
        input->installEventFilter(this);
        // Unchecking a field disables its input, and checking it enables the input again.
        connect(check, &QCheckBox::toggled, input, &QWidget::setEnabled);
    }

    auto* starRow = new QHBoxLayout;
    starRow->addWidget(new QLabel(QStringLiteral("Bewertung:"), content));
    FStars = new TStarBox(content);
    starRow->addWidget(FStars);
    starRow->addStretch(1);
    grid->addLayout(starRow, row++, 1);

    FStore = new QPushButton(QStringLiteral("Obiges im Bild speichern"), content);
    FStore->setObjectName(QStringLiteral("ButtonStoreExif"));
    grid->addWidget(FStore, row++, 1);
    auto* presetRow = new QHBoxLayout;
    FPresetFromEditor = new QPushButton(QStringLiteral("Obiges als Vorgabe"), content);
    FUsePresets = new QPushButton(QStringLiteral("Vorgabetexte verwenden"), content);
    FClearPresets = new QPushButton(QStringLiteral("Vorgabe leeren"), content);
    for (QPushButton* b : {FPresetFromEditor, FUsePresets, FClearPresets})
        presetRow->addWidget(b);
    grid->addLayout(presetRow, row++, 1);
    FPresetDisplay = new QPlainTextEdit(content);
    FPresetDisplay->setObjectName(QStringLiteral("MemoPresets"));
    FPresetDisplay->setReadOnly(true);
    FPresetDisplay->setFixedHeight(110);
    // The preset display is watched as well, so focusing it also counts as another input.
    FPresetDisplay->installEventFilter(this);
    grid->addWidget(FPresetDisplay, row++, 1);

    auto* model =
        new TLabeledHistoryComboBox(QStringLiteral("Kamera&modell korrigieren:"), ModelBoxName(), content);
    FModel = model->Box();
    grid->addWidget(model, row++, 1);
    // A stretching row after the last widget keeps the rows packed at the top.
    grid->setRowStretch(row, 1);
}

THistoryComboBox* TExifPage::HistoryBox(TExifField field) const {
    // Returns nullptr for the description and comments; the static_cast holds because the
    // constructor put history boxes at exactly these indices.
    return field <= ef_Keywords ? static_cast<THistoryComboBox*>(FInputs[field]) : nullptr;
}

QPlainTextEdit* TExifPage::TextBox(TExifField field) const {
    return field >= ef_Description ? static_cast<QPlainTextEdit*>(FInputs[field]) : nullptr;
}

QWidget* TExifPage::Input(TExifField field) const {
    return FInputs[field];
}

QList<THistoryComboBox*> TExifPage::HistoryBoxes() const {
    // Five boxes: the four field boxes plus the camera-model box.
    return {HistoryBox(ef_Title), HistoryBox(ef_Author), HistoryBox(ef_Subject), HistoryBox(ef_Keywords),
            FModel};
}

QString TExifPage::Text(TExifField field) const {
    if (THistoryComboBox* box = HistoryBox(field))
        return box->currentText();
    // Text edits return CR LF breaks; history boxes return their text unchanged.
    return ToWindowsBreaks(TextBox(field)->toPlainText());
}

void TExifPage::SetText(TExifField field, const QString& text) {
    if (THistoryComboBox* box = HistoryBox(field))
        box->setEditText(text);
    else
        TextBox(field)->setPlainText(ToEditorBreaks(text));
}

bool TExifPage::Checked(TExifField field) const {
    return FChecks[field]->isChecked();
}

bool TExifPage::eventFilter(QObject* watched, QEvent* event) {
    // A focus-in on any watched widget other than the keywords box emits OtherInputFocused; the
    // event is still passed on, never consumed.
    if (event->type() == QEvent::FocusIn && watched != FInputs[ef_Keywords])
        emit OtherInputFocused();
    return QWidget::eventFilter(watched, event);
}

void TExifPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Emitted after the base handling, on every showing of the page.
    emit PageShown();
}

} // namespace lumo
