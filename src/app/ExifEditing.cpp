/*
 * Bridges the "Exif" page widgets to the picture display, the browse controller and a
 * TExifStoreWorkflow. Connect wires the page's signals; editor values or stored presets become a
 * TMetadataEdit, and a plan of target files goes to the workflow together with a lambda that
 * applies the edit to each record. The workflow's Started, Progress and Finished signals disable
 * the storing controls, drive an optional progress dialog and the status text, and finally re-show
 * the current record. The keyword picker is filled from the album folder's keyword list, which is
 * collected first when it cannot be read.
 */
#include "app/ExifEditing.h"

#include "app/ExifPage.h"
#include "app/KeywordListBox.h"
#include "app/StarBox.h"
#include "browse/BrowseController.h"
#include "browse/ExifStoreWorkflow.h"
#include "browse/HistoryComboBox.h"
#include "browse/PictureDisplay.h"
#include "common/BusyCursor.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/PictureFormat.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "metadata/KeywordLists.h"
#include "settings/Setting.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>

namespace lumo {

namespace {

// Indexed by TExifField, so the order must match the enumerators from ef_Title to ef_Comments; the
// preset loops pair kPresetKeys[f] with field f.
const keys::TTextKey* const kPresetKeys[kExifFieldCount] = {&keys::ScanTitle,       &keys::ScanAuthor,
                                                            &keys::ScanSubject,     &keys::ScanKeywords,
                                                            &keys::ScanDescription, &keys::ScanComments};

// The default branch serves ef_Comments and any other value, so every call returns a reference to
// a real member of the edit.
std::optional<QString>& FieldOf(TMetadataEdit& edit, TExifField field) {
    switch (field) {
    case ef_Title:
        return edit.title;
    case ef_Author:
        return edit.author;
    case ef_Subject:
        return edit.subject;
    case ef_Keywords:
        return edit.keywords;
    case ef_Description:
        return edit.description;
    default:
        return edit.comments;
    }
}

} // namespace

// The workflow is created with this object as its Qt parent, so it is deleted together with it and
// the defaulted destructor needs no cleanup.
TExifEditing::TExifEditing(TExifPage& page, TBrowseController& browse, TPictureDisplay& display,
                           TFileCommands& files, TJpgQuality& quality, std::function<QString()> albumFolder,
                           QObject* parent)
    : QObject(parent), FPage(page), FBrowse(browse), FDisplay(display), FQuality(quality),
      FAlbumFolder(std::move(albumFolder)),
      FWorkflow(new TExifStoreWorkflow(browse, display, files, quality, this)) {
    // Recent keywords are restored before any picker fill can use them.
    FPicker.SetRecent(ReadSetting(keys::KeywordsRecent));
    Connect();
    UpdateStoreHint();
    // PresetDisplayText joins its lines with CR LF; the preset box is given plain LF breaks
    // instead.
    FPage.PresetDisplay()->setPlainText(
        PresetDisplayText().replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

TExifEditing::~TExifEditing() = default;

void TExifEditing::Connect() {
    connect(&FDisplay, &TPictureDisplay::PictureChanged, this, &TExifEditing::ShowCurrentRecord);
    connect(FPage.Stars(), &TStarBox::RatingClicked, this, &TExifEditing::RateCurrentPicture);
    connect(FPage.StoreButton(), &QPushButton::clicked, this, [this] { StoreEditor(); });
    connect(FPage.PresetFromEditorButton(), &QPushButton::clicked, this, &TExifEditing::PresetsFromEditor);
    connect(FPage.UsePresetsButton(), &QPushButton::clicked, this, [this] { UsePresets(); });
    connect(FPage.ClearPresetsButton(), &QPushButton::clicked, this, &TExifEditing::ClearPresets);
    // The preset text is read from the settings again each time the page is shown.
    connect(&FPage, &TExifPage::PageShown, this, [this] {
        FPage.PresetDisplay()->setPlainText(
            PresetDisplayText().replace(QLatin1String("\r\n"), QLatin1String("\n")));
    });

    THistoryComboBox* keywords = FPage.HistoryBox(ef_Keywords);
    // Entering the keywords box fills and opens the picker; focusing any other watched input
    // closes it again through OtherInputFocused.
    connect(keywords, &THistoryComboBox::FocusEntered, this, [this] {
        FillPicker();
        ShowPicker(true);
    });
    // Plain Enter does nothing here; only Shift+Enter completes the keyword at the caret.
    connect(keywords, &THistoryComboBox::EnterPressed, this, [this](Qt::KeyboardModifiers modifiers) {
        if (modifiers & Qt::ShiftModifier)
            KeywordsShiftEnter();
    });
    connect(&FPage, &TExifPage::OtherInputFocused, this, [this] { ShowPicker(false); });
    TKeywordListBox* picker = FPage.Picker();
    connect(picker, &TKeywordListBox::CharacterTyped, this, &TExifEditing::JumpTo);
    connect(picker, &TKeywordListBox::PickRequested, this, &TExifEditing::PickSelected);
    // The menu runs at the requested point, and its single action deletes the current picker
    // entry.
    connect(picker, &TKeywordListBox::MenuRequested, this, [this](const QPoint& at) {
        QMenu menu;
        menu.addAction(QStringLiteral("Eintrag aus der Liste löschen"), this,
                       &TExifEditing::DeleteSelectedEntry);
        menu.exec(at);
    });
    connect(FPage.ModelBox(), &THistoryComboBox::EnterPressed, this, &TExifEditing::CorrectCameraModel);

    // These three slots bracket every store: Started disables the controls, Progress updates the
    // status and the dialog, and Finished restores them.
    connect(FWorkflow, &TExifStoreWorkflow::Started, this, &TExifEditing::StoreStarted);
    connect(FWorkflow, &TExifStoreWorkflow::Progress, this, &TExifEditing::StoreProgress);
    connect(FWorkflow, &TExifStoreWorkflow::Finished, this, &TExifEditing::StoreFinished);
    // The hint counts the selection of the moment.
    connect(&FBrowse, &TBrowseController::CellChanged, this, &TExifEditing::UpdateStoreHint);
    connect(&FBrowse, &TBrowseController::GridChanged, this, &TExifEditing::UpdateStoreHint);
}

void TExifEditing::LoadHistories() {
    for (THistoryComboBox* box : FPage.HistoryBoxes())
        box->LoadItems();
}

void TExifEditing::SaveState() {
    WriteSetting(keys::KeywordsRecent, FPicker.Recent());
}

// Only a non-empty JPEG path shows the display's metadata; any other picture type, or no picture
// at all, clears the page through a null record.
void TExifEditing::ShowCurrentRecord() {
    const QString path = FDisplay.FileName();
    ShowRecord(!path.isEmpty() && GetPictType(path) == pf_jpg ? &FDisplay.Metadata() : nullptr);
}

void TExifEditing::ShowRecord(const TExifDataEx* record) {
    if (!record) {
        for (int f = 0; f < kExifFieldCount; ++f)
            FPage.SetText(TExifField(f), QString());
        FPage.ModelBox()->setEditText(QString());
        FPage.Stars()->SetStarCount(0);
        return;
    }
    // The texts pass through TrimInput before they are shown; the camera model is shown untrimmed.
    FPage.SetText(ef_Title, TrimInput(record->Title()));
    FPage.SetText(ef_Author, TrimInput(record->Author()));
    FPage.SetText(ef_Subject, TrimInput(record->Subject()));
    FPage.SetText(ef_Keywords, TrimInput(record->Keywords()));
    FPage.SetText(ef_Description, TrimInput(record->Description()));
    FPage.SetText(ef_Comments, TrimInput(record->Comments()));
    FPage.ModelBox()->setEditText(record->Model());
    FPage.Stars()->SetStarCount(record->Rating());
}

TMetadataEdit TExifEditing::EditorValues() const {
    // Fields whose check box is off stay as optionals without a value, so a checked but empty
    // field (an empty string) differs from an unchecked one.
    TMetadataEdit edit;
    for (int f = 0; f < kExifFieldCount; ++f)
        if (FPage.Checked(TExifField(f)))
            FieldOf(edit, TExifField(f)) = FPage.Text(TExifField(f));
    // The rating is always taken, whichever fields are checked.
    edit.rating = FPage.Stars()->StarCount();
    return edit;
}

bool TExifEditing::CheckExifInfo() {
    // Only a checked keywords field is measured, because an unchecked one is not stored.
    if (!FPage.Checked(ef_Keywords))
        return true;
    const QString keywords = FPage.Text(ef_Keywords);
    const int excess = KeywordExcessBytes(keywords);
    // Zero excess means the text fits and no question is asked.
    if (excess == 0)
        return true;
    switch (MsgBox().NoYesCancel(KeywordLengthQuestion(excess))) {
    case mr_Yes:
        return true; // cut when applied
    // No moves the whole keyword text into the description and leaves the marker ">B" in the
    // keywords field, as the page's keyword help describes; Cancel (the default branch) stops the
    // store.
    case mr_No:
        // The description holds them; it must take part in storing, or they would be lost.
        FPage.SetText(ef_Description, TrimKeywords(keywords));
        FPage.Check(ef_Description)->setChecked(true);
        FPage.SetText(ef_Keywords, QStringLiteral(">B"));
        return true;
    default:
        return false;
    }
}

bool TExifEditing::StoreEditor() {
    // One store at a time: a click while the workflow runs starts nothing.
    if (FWorkflow->Running())
        return false;
    if (!CheckExifInfo())
        return false;
    FillPicker();
    bool single = false;
    // TargetFiles reports through `single` whether one picture is targeted; that flag is passed on
    // to ApplyEditorToRecord.
    const QStringList files = FWorkflow->TargetFiles(&single);
    if (files.isEmpty())
        return false;
    // Other picture formats are planned with op_Convert here, whereas UsePresets uses op_Skip and
    // CorrectCameraModel uses op_Notice.
    const TStorePlan plan = FWorkflow->Plan(files, TOtherPictures::op_Convert);
    // The edit is captured by value, so changes made on the page during the store do not reach the
    // records still to be written.
    const TMetadataEdit edit = EditorValues();
    return FWorkflow->Start(
        plan.tasks, [edit, single](TExifDataEx& record) { ApplyEditorToRecord(record, edit, single); });
}

void TExifEditing::PresetsFromEditor() {
    FillPicker();
    // All six fields are written whatever their check boxes show; keywords are trimmed with
    // TrimKeywords, the others with TrimInput.
    for (int f = 0; f < kExifFieldCount; ++f) {
        const QString text = FPage.Text(TExifField(f));
        WriteSetting(*kPresetKeys[f], f == ef_Keywords ? TrimKeywords(text) : TrimInput(text));
    }
    FPage.PresetDisplay()->setPlainText(
        PresetDisplayText().replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

bool TExifEditing::UsePresets() {
    if (FWorkflow->Running())
        return false;
    // Unlike StoreEditor, there is no keyword length check and the rating is not set; each checked
    // field gets its preset text, even an empty one.
    TMetadataEdit presets;
    for (int f = 0; f < kExifFieldCount; ++f)
        if (FPage.Checked(TExifField(f)))
            FieldOf(presets, TExifField(f)) = ReadSetting(*kPresetKeys[f]);
    const QStringList files = FWorkflow->TargetFiles(nullptr);
    const TStorePlan plan = FWorkflow->Plan(files, TOtherPictures::op_Skip);
    return FWorkflow->Start(plan.tasks,
                            [presets](TExifDataEx& record) { ApplyPresetsToRecord(record, presets); });
}

void TExifEditing::ClearPresets() {
    // Every preset setting becomes an empty string.
    for (const keys::TTextKey* key : kPresetKeys)
        WriteSetting(*key, QString());
    FPage.PresetDisplay()->setPlainText(
        PresetDisplayText().replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

QString TExifEditing::PresetDisplayText() {
    return QStringLiteral("Titel: ") + ReadSetting(keys::ScanTitle) + QStringLiteral("\r\nAutor: ") +
           ReadSetting(keys::ScanAuthor) + QStringLiteral("\r\nBetreff: ") + ReadSetting(keys::ScanSubject) +
           QStringLiteral("\r\nSchlüsselwörter:") + ReadSetting(keys::ScanKeywords) +
           QStringLiteral("\r\nBeschreibung:") + ReadSetting(keys::ScanDescription) +
           QStringLiteral("\r\nKommentare:") + ReadSetting(keys::ScanComments);
}

void TExifEditing::RateCurrentPicture(int stars) {
    const QString path = FDisplay.FileName();
    // With no picture shown, or while a store runs, the click changes nothing.
    if (path.isEmpty() || FWorkflow->Running())
        return;
    // A failed write is reported, yet the browse list and the display are still told of the change
    // so they follow the file as it now is.
    try {
        SetPictureRating(path, stars);
    } catch (const ELumoError& e) {
        MsgBox().ErrInfo(e.Message());
    }
    FBrowse.FollowPictureChange(path);
    FDisplay.MetadataStored(path);
    // The stars show what the picture holds now.
    FPage.Stars()->SetStarCount(GetPictType(path) == pf_jpg ? FDisplay.Metadata().Rating() : 0);
}

void TExifEditing::CorrectCameraModel() {
    if (FWorkflow->Running())
        return;
    const QString model = FPage.ModelBox()->currentText();
    const int selected = FBrowse.PicList().GetSelectCount();
    // With fewer than two pictures selected, only the displayed picture is changed, directly and
    // without a question; one selected picture takes this branch.
    if (selected < 2) {
        const QString path = FDisplay.FileName();
        if (path.isEmpty())
            return;
        try {
            SetCameraModel(path, model);
        } catch (const ELumoError& e) {
            MsgBox().ErrInfo(e.Message());
        }
        FBrowse.FollowPictureChange(path);
        FDisplay.MetadataStored(path);
        return;
    }
    // With two or more selected, the user confirms with the count shown; any answer but Yes
    // cancels.
    if (MsgBox().NoYes(QStringLiteral("Soll bei den ausgewählten ") + QString::number(selected) +
                       QStringLiteral(" Bildern\r\"") + model +
                       QStringLiteral("\" als Kameramodell eingetragen werden?")) != mr_Yes)
        return;
    // Formats that cannot store a camera model are planned with op_Notice and this message.
    const TStorePlan plan = FWorkflow->Plan(
        FWorkflow->TargetFiles(nullptr), TOtherPictures::op_Notice,
        QStringLiteral("Für dieses Bildformat ist das Speichern des Kameramodells nicht vorgesehen."));
    FWorkflow->Start(plan.tasks, [model](TExifDataEx& record) {
        record.SetEnforceASCII(true);
        record.SetModel(model); // ASCII only: anything else fails before the file is written
        SetSoftwareEntry(record);
    });
}

void TExifEditing::CollectKeywords() {
    // Without an album-folder callback the folder is empty, and an empty or missing folder
    // collects nothing.
    const QString folder = FAlbumFolder ? FAlbumFolder() : QString();
    if (folder.isEmpty() || !QDir(folder).exists())
        return;
    TBusyCursor busy;
    try {
        // Each file is shown in the status bar, and pending events other than user input are
        // processed so the status repaints while the user cannot start other actions.
        CollectKeywordLists(folder, [this](const QString& f) {
            FBrowse.SetStatusText(NativePath(f));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const ELumoError& e) {
        MsgBox().ErrInfo(e.Message());
    }
    // The status is cleared both after success and after a reported error.
    FBrowse.SetStatusText(QString());
}

void TExifEditing::FillPicker() {
    const QString folder = FAlbumFolder ? FAlbumFolder() : QString();
    // If the list cannot be read but the folder exists, it is collected once and read again; if it
    // still fails, the picker gets FPicker's entries for an empty list.
    auto lines = ReadKeywordList(folder);
    if (!lines && !folder.isEmpty() && QDir(folder).exists()) {
        CollectKeywords();
        lines = ReadKeywordList(folder);
    }
    FPage.Picker()->SetEntries(FPicker.Entries(lines.value_or(QStringList())));
}

void TExifEditing::ShowPicker(bool shown) {
    FPage.PickerPanel()->setVisible(shown);
}

void TExifEditing::KeywordsShiftEnter() {
    THistoryComboBox* box = FPage.HistoryBox(ef_Keywords);
    // CompleteAtCaret returns the new text and caret, and both are applied; the picker is then
    // filled, shown and focused, so typed letters jump through JumpTo.
    const TKeywordCompletion done =
        TKeywordPicker::CompleteAtCaret(box->currentText(), box->lineEdit()->cursorPosition());
    box->setEditText(done.text);
    box->lineEdit()->setCursorPosition(done.caret);
    FillPicker();
    ShowPicker(true);
    FPage.Picker()->setFocus(Qt::OtherFocusReason);
}

void TExifEditing::PickSelected(bool byMouse) {
    // A current row of -1 means nothing is selected and the text stays; otherwise FPicker.Pick
    // merges the entry into the box text and the caret goes to the end.
    const int row = FPage.Picker()->currentRow();
    THistoryComboBox* box = FPage.HistoryBox(ef_Keywords);
    if (row >= 0) {
        const QString text = FPicker.Pick(FPage.Picker()->item(row)->text(), box->currentText());
        box->setEditText(text);
        box->lineEdit()->setCursorPosition(int(text.size()));
    }
    // A mouse pick returns focus to the keywords box; a keyboard pick leaves it in the picker.
    if (byMouse)
        box->setFocus(Qt::MouseFocusReason);
}

void TExifEditing::JumpTo(QChar typed) {
    // JumpTarget gives -1 when no entry fits, and the view then stays where it is.
    const int index = TKeywordPicker::JumpTarget(FPage.Picker()->Entries(), typed);
    if (index >= 0)
        FPage.Picker()->ShowAsSecondRow(index);
}

void TExifEditing::DeleteSelectedEntry() {
    TKeywordListBox* list = FPage.Picker();
    const int row = list->currentRow();
    if (row < 0)
        return;
    const QString text = list->item(row)->text();
    // The separator entry cannot be deleted.
    if (text == KeywordSeparator())
        return;
    // The text is removed in three places: the picker's entries, the recent keywords, and every
    // history entry of the keywords box that contains it.
    list->SetEntries(TKeywordPicker::WithoutEntry(list->Entries(), row));
    FPicker.RemoveRecent(text);
    FPage.HistoryBox(ef_Keywords)->RemoveEntriesContaining(text);
}

void TExifEditing::UpdateStoreHint() {
    const int selected = FBrowse.PicList().GetSelectCount();
    // With 0 or 1 selected the hint speaks of the single picture; with 5 selected it names 5
    // pictures.
    FPage.StoreButton()->setToolTip(
        selected < 2 ? QStringLiteral("Exif-Texte aus den Eingabefeldern im Bild speichern")
                     : QStringLiteral("Exif-Texte aus den Eingabefeldern den ") + QString::number(selected) +
                           QStringLiteral(" ausgewählten Bildern speichern"));
}

QCheckBox* TExifEditing::MakeScanTextsBox(QWidget* parent) {
    auto* box = new QCheckBox(QStringLiteral("mit Exif-Texten "), parent);
    box->setObjectName(QStringLiteral("CheckBoxScanExifTexts"));
    box->setChecked(ReadSetting(keys::StoreExifTextPresets));
    // Each toggle writes the setting at once.
    connect(box, &QCheckBox::toggled, this, [](bool on) { WriteSetting(keys::StoreExifTextPresets, on); });
    return box;
}

void TExifEditing::SetStoring(bool storing) {
    // The store button, the presets button and the stars stay disabled from Started to Finished.
    for (QWidget* w : {static_cast<QWidget*>(FPage.StoreButton()),
                       static_cast<QWidget*>(FPage.UsePresetsButton()), static_cast<QWidget*>(FPage.Stars())})
        w->setEnabled(!storing);
}

void TExifEditing::StoreStarted(int total) {
    SetStoring(true);
    // Clears any cancel request left in the browse controller before the new run.
    FBrowse.SetCanceling(false);
    // A single task gets no progress dialog, only the status text.
    if (total < 2)
        return;
    FProgress = new QProgressDialog(QStringLiteral("Exif-Texte werden gespeichert ..."),
                                    QStringLiteral("Anhalten"), 0, total, FPage.window());
    FProgress->setWindowTitle(QStringLiteral("Exif-Texte speichern"));
    FProgress->setWindowModality(Qt::NonModal);
    // With auto close and auto reset off, the dialog stays until StoreFinished closes it;
    // WA_DeleteOnClose then deletes it and the QPointer FProgress becomes null.
    FProgress->setAutoClose(false);
    FProgress->setAutoReset(false);
    FProgress->setMinimumDuration(0);
    FProgress->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog's cancel button stops the workflow.
    connect(FProgress, &QProgressDialog::canceled, FWorkflow, &TExifStoreWorkflow::Stop);
    FProgress->show();
}

void TExifEditing::StoreProgress(int done, int total, const QString& path) {
    // A cancel request from the browse side also stops the workflow, checked on every progress
    // step.
    if (FBrowse.Canceling())
        FWorkflow->Stop();
    // done counts the finished files, so the status names the file in work: done 0 of total 5
    // shows 1 of 5. An empty path leaves the status as it is.
    if (!path.isEmpty())
        FBrowse.SetStatusText(QStringLiteral("Exif-Texte speichern: %1 von %2").arg(done + 1).arg(total));
    if (FProgress) {
        FProgress->setValue(done);
        if (!path.isEmpty())
            FProgress->setLabelText(QStringLiteral("Exif-Texte werden gespeichert ...\n") + NativePath(path));
    }
}

void TExifEditing::StoreFinished(const TStoreOutcome& outcome) {
    // FProgress is null for single-task runs, so only runs that had a dialog close one.
    if (FProgress)
        FProgress->close();
    SetStoring(false);
    FBrowse.SetStatusText(QString());
    // The current picture shows what it holds now (the texts normalised as stored).
    if (outcome.stored.contains(FDisplay.FileName()))
        ShowCurrentRecord();
}

} // namespace lumo
