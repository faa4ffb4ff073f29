#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lumo {

class TKeywordListBox;
class TStarBox;
class THistoryComboBox;

// The metadata fields the editor shows and stores, in their order on the page.
enum TExifField {
    ef_Title,
    ef_Author,
    ef_Subject,
    ef_Keywords,
    ef_Description,
    ef_Comments,
    kExifFieldCount
};

// The controls of the page "Exif": title, author, subject and keywords in history boxes,
// description and comments in multi-line boxes, a check box per field (unchecked: the
// input is disabled), the rating stars, the keyword picker below the keywords box with its
// resize handle, the buttons, the preset display and the camera-model box. It only shows
// and forwards; TExifEditing decides.
class TExifPage : public QWidget {
    Q_OBJECT
public:
    explicit TExifPage(QWidget* parent = nullptr);

    // The texts as the program keeps them: multi-line texts with CR LF line breaks.
    QString Text(TExifField field) const;
    void SetText(TExifField field, const QString& text);
    bool Checked(TExifField field) const;
    QCheckBox* Check(TExifField field) const { return FChecks[field]; }
    // The history box of title, author, subject or keywords; null for the others.
    THistoryComboBox* HistoryBox(TExifField field) const;
    QPlainTextEdit* TextBox(TExifField field) const;
    // The input of a field (history box or multi-line box).
    QWidget* Input(TExifField field) const;
    // Every history box of the page: the four fields and the camera model.
    QList<THistoryComboBox*> HistoryBoxes() const;

    TStarBox* Stars() const { return FStars; }
    TKeywordListBox* Picker() const { return FPicker; }
    QWidget* PickerPanel() const { return FPickerPanel; }
    QPushButton* StoreButton() const { return FStore; }
    QPushButton* PresetFromEditorButton() const { return FPresetFromEditor; }
    QPushButton* UsePresetsButton() const { return FUsePresets; }
    QPushButton* ClearPresetsButton() const { return FClearPresets; }
    QPlainTextEdit* PresetDisplay() const { return FPresetDisplay; }
    THistoryComboBox* ModelBox() const { return FModel; }

    // The object names of the history boxes, which name their settings sections.
    static QString BoxName(TExifField field);
    static QString ModelBoxName() { return QStringLiteral("HistoryComboBoxModel"); }

signals:
    // An input other than the keywords box (or the preset display) received the focus:
    // the keyword picker hides.
    void OtherInputFocused();
    void PageShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* FChecks[kExifFieldCount] = {};
    QWidget* FInputs[kExifFieldCount] = {};
    THistoryComboBox* FModel = nullptr;
    TStarBox* FStars = nullptr;
    TKeywordListBox* FPicker = nullptr;
    QWidget* FPickerPanel = nullptr;
    QPushButton* FStore = nullptr;
    QPushButton* FPresetFromEditor = nullptr;
    QPushButton* FUsePresets = nullptr;
    QPushButton* FClearPresets = nullptr;
    QPlainTextEdit* FPresetDisplay = nullptr;
};

} // namespace lumo
