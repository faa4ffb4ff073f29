// The browse controller's keyboard and mouse handling in the grid.
#include "albums/AlbumTree.h"
#include "albums/ClassAList.h"
#include "browse/BrowseController.h"
#include "browse/GridHints.h"
#include "browse/GridKeys.h"
#include "common/PictureFormat.h"
#include "metadata/MetadataReport.h"
#include "settings/FolderSettings.h"
#include "settings/Setting.h"

namespace lumo {

bool TBrowseController::KeyPressed(int key, Qt::KeyboardModifiers modifiers) {
    const int count = FPicList.Count();
    if (key == Qt::Key_Delete) {
        emit DeleteRequested();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (FGridCurrent >= 0 && FGridCurrent < count)
            setCurrentPictNrAndSel(FGridCurrent);
        return false;
    }
    const int current = FGridCurrent >= 0 ? FGridCurrent : std::max(0, FCurrentPictNr);
    const auto target =
        GridKeyTarget(key, modifiers & Qt::ControlModifier, current, FGeometry.Columns(), count);
    if (!target)
        return false;
    if (*target < 0 || *target >= count)
        return true;
    if (modifiers & Qt::ShiftModifier) {
        RangeSelect(FPreviousSelectedIndex, *target);
    } else {
        setCurrentPictNrAndSel(*target);
        FPreviousSelectedIndex = *target;
    }
    return true;
}

void TBrowseController::MouseDown(int cell, TCellZone zone, Qt::MouseButton button,
                                  Qt::KeyboardModifiers modifiers) {
    const int count = FPicList.Count();
    const int v = std::min(cell, count - 1);
    if (button == Qt::LeftButton && v >= 0) {
        setCurrentPictNr(v);
        SetGridCurrent(v);
        if (zone == TCellZone::ClassA && FShowMode != sm_Album)
            ToggleClassA(v);
        // The bottom 20 pixels, the album icon's corner included, hold the name.
        else if ((zone == TCellZone::Rename || zone == TCellZone::Album) && FDraggingN < 0 &&
                 !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
            emit RenameRequested();
        return;
    }
    if (button == Qt::RightButton) {
        if (v >= 0) {
            setCurrentPictNr(v);
            SetGridCurrent(v);
            emit MenuRequested(zone == TCellZone::ClassA ? TGridMenu::ClassA
                               : zone == TCellZone::Exif ? TGridMenu::Exif
                                                         : TGridMenu::Picture);
        } else if (count == 0) {
            emit MenuRequested(TGridMenu::Picture);
        }
    }
}

void TBrowseController::MouseUp(int cell, Qt::KeyboardModifiers modifiers) {
    if (cell < 0 || cell >= FPicList.Count())
        return;
    if (modifiers & Qt::ControlModifier)
        FPicList.setSelected(cell, !FPicList.getSelected(cell));
    else if (modifiers & Qt::ShiftModifier)
        RangeSelect(FPreviousSelectedIndex, cell);
    else
        FPicList.SetSelectedCell(cell);
    FPreviousSelectedIndex = cell;
}

void TBrowseController::RangeSelect(int anchor, int target) {
    if (target < 0)
        return;
    const int lo = std::min(anchor, target);
    const int hi = std::max(anchor, target);
    for (int i = 0; i < FPicList.Count(); ++i)
        FPicList.setSelected(i, i >= lo && i <= hi);
    setCurrentPictNr(target);
    SetGridCurrent(target);
}

int TBrowseController::BeginDrag() {
    const int n = FGridCurrent;
    if (n < 0 || n >= FPicList.Count())
        return -1;
    if (!FPicList.getSelected(n))
        FPicList.SetSelectedCell(n);
    FDraggingN = n;
    return n;
}

void TBrowseController::EndDrag() {
    FDraggingN = -1;
    SetStatusText(QString());
}

bool TBrowseController::MovePicture(int from, int to) {
    const int count = FPicList.Count();
    if (from < 0 || from >= count)
        return false;
    to = std::min(to, count - 1);
    if (to < 0 || to == from)
        return false;
    FPicList.Move(from, to);
    FCurrentPictNr = -1;
    setCurrentPictNr(to);
    SetGridCurrent(to);
    emit GridChanged();
    return true;
}

void TBrowseController::ToggleClassA(int index) {
    FClassA->Toggle(FPicList.Pictures(index).FFileName);
    FClassA->SaveClassAList(FDirectory, *FFolderSettings);
    emit CellChanged(index);
}

QString TBrowseController::HintText(int index, TCellZone zone) {
    if (index < 0 || index >= FPicList.Count())
        return {};
    const QString& path = FPicList.Pictures(index).FFileName;
    switch (zone) {
    case TCellZone::Album:
        return FAlbums ? AlbumZoneHint(FAlbums->GetContainingAlbums(path)) : QString();
    case TCellZone::Exif:
        if (GetPictType(path) == pf_jpg && FPicList.Pictures(index).hasExif())
            return MetadataSummaryText(path, ReadSetting(keys::ShowExif));
        return PictureInfoHint(path);
    case TCellZone::ClassA:
        if (FShowMode == sm_Folder)
            return ClassAZoneHint(FClassA->isClassA(path), ClassAListName());
        return PictureInfoHint(path);
    default:
        return PictureInfoHint(path);
    }
}

} // namespace lumo
