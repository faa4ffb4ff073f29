#pragma once

#include "metadata/KeywordPicker.h"
#include "metadata/MetadataEditor.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QCheckBox;
class QProgressDialog;

namespace lumo {

class TBrowseController;
class TExifDataEx;
class TExifPage;
class TExifStoreWorkflow;
class TFileCommands;
class TJpgQuality;
class TPictureDisplay;
struct TStoreOutcome;

// The metadata editing of the main window on the page "Exif": it shows the current
// picture's record, stores the checked fields into one or many pictures (TExifStoreWorkflow,
// off the user-interface thread), rates by the stars, keeps the presets, corrects camera
// models, runs the keyword picker and builds the keyword list files.
class TExifEditing : public QObject {
    Q_OBJECT
public:
    TExifEditing(TExifPage& page, TBrowseController& browse, TPictureDisplay& display, TFileCommands& files,
                 TJpgQuality& quality, std::function<QString()> albumFolder, QObject* parent = nullptr);
    ~TExifEditing() override;

    TExifPage& Page() { return FPage; }
    TExifStoreWorkflow& Workflow() { return *FWorkflow; }
    TKeywordPicker& Picker() { return FPicker; }

    // The four history boxes of the fields and the camera-model box read their lists (at the
    // window's first activation).
    void LoadHistories();
    // The recent keywords go to the settings (with the window's working state).
    void SaveState();

    // Shows a picture's record (`record` null: a picture without metadata, the inputs empty).
    void ShowRecord(const TExifDataEx* record);
    // The fields as the editor stores them: unchecked ones left out, the rating of the stars.
    TMetadataEdit EditorValues() const;

    // "Obiges im Bild speichern". False when nothing was started (the keyword question was
    // cancelled, nothing to store, or a store is still running).
    bool StoreEditor();
    // The keyword length check before storing; false when the user cancels.
    bool CheckExifInfo();
    // "Obiges als Vorgabe", "Vorgabetexte verwenden", "Vorgabe leeren".
    void PresetsFromEditor();
    bool UsePresets();
    void ClearPresets();
    // The preset texts as the preset display shows them (CR LF between the lines).
    static QString PresetDisplayText();
    // A click on the stars: the current picture alone gets the rating.
    void RateCurrentPicture(int stars);
    // Enter in the camera-model box.
    void CorrectCameraModel();
    // "Keywords zusammenstellen".
    void CollectKeywords();

    // -- keyword picker
    void FillPicker();
    void ShowPicker(bool shown);
    // Shift+Enter in the keywords box.
    void KeywordsShiftEnter();
    void PickSelected(bool byMouse);
    void JumpTo(QChar typed);
    // "Eintrag aus der Liste löschen" for the selected entry.
    void DeleteSelectedEntry();

    // The store button's hint for the selection of the moment.
    void UpdateStoreHint();
    // The check box "mit Exif-Texten " of the scanning page, bound to its setting.
    QCheckBox* MakeScanTextsBox(QWidget* parent);

private:
    void Connect();
    void StoreStarted(int total);
    void StoreProgress(int done, int total, const QString& path);
    void StoreFinished(const TStoreOutcome& outcome);
    void SetStoring(bool storing);
    void ShowCurrentRecord();

    TExifPage& FPage;
    TBrowseController& FBrowse;
    TPictureDisplay& FDisplay;
    TJpgQuality& FQuality;
    std::function<QString()> FAlbumFolder;
    TExifStoreWorkflow* FWorkflow;
    TKeywordPicker FPicker;
    QPointer<QProgressDialog> FProgress;
};

} // namespace lumo
