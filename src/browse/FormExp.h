#pragma once

#include "albums/AlbumExport.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace lumo {

class TAlbumNode;
class THistoryComboBox;

// The dialog "Album exportieren": all pictures into one folder (a) or with their folders
// (b), the sub-albums' pictures or not, and the target folder with its history. OK is
// offered only with a target; a target that holds something is confirmed first.
class TFormExp : public QDialog {
    Q_OBJECT
public:
    explicit TFormExp(QWidget* parent = nullptr);

    // Sets the dialog up for the album (StartNode) as it opens.
    void Prepare(const TAlbumNode& album);
    // Shows the dialog for the album; nothing when cancelled.
    std::optional<TAlbumExportRequest> Ask(const TAlbumNode& album);
    TAlbumExportRequest Request() const;

    QGroupBox* RadioGroupFlatOrFolders() const { return FGroup; }
    QRadioButton* FlatButton() const { return FFlat; }
    QRadioButton* StructureButton() const { return FStructure; }
    QCheckBox* CheckBoxSubAlbums() const { return FSubAlbums; }
    THistoryComboBox* HistoryComboBoxTargetFolder() const { return FTarget; }
    QPushButton* OkButton() const { return FOk; }

    void accept() override;

private:
    void ChooseTarget();
    void UpdateOk();

    QGroupBox* FGroup;
    QRadioButton* FFlat;
    QRadioButton* FStructure;
    QCheckBox* FSubAlbums;
    THistoryComboBox* FTarget;
    QPushButton* FOk;
};

} // namespace lumo
