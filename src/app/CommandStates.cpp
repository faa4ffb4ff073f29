#include "app/CommandStates.h"

namespace lumo {

TCommandState CommandState(TCommand command, const TCommandContext& c) {
    const bool grid = c.place == TCommandPlace::GridMenu;
    const bool folderView = c.mode == sm_Folder;
    // The picture commands work on the grid's current cell.
    const bool picture = c.gridCell && c.count > 0;
    TCommandState s;
    switch (command) {
    case TCommand::ClassASel:
        // A 1A list belongs to the folder on display.
        s.enabled = folderView && c.folderOpen;
        break;
    case TCommand::ShowNavi:
        s.enabled = !c.overview;
        break;
    case TCommand::UpdateView:
        // Reloads the folder on display, which only the folder view has, and only while
        // the folder tree can be seen.
        s.enabled = folderView && (c.naviShown || c.overview);
        break;
    case TCommand::SortDate:
    case TCommand::SortName:
    case TCommand::SortSize:
        s.enabled = c.count > 1;
        break;
    case TCommand::SortFolder:
        // A folder's pictures share their folder: this order means something only for
        // albums and search results.
        s.enabled = c.count > 1 && !folderView;
        s.visible = !grid || !folderView;
        break;
    case TCommand::ToPictFolder:
        s.enabled = !folderView && c.pictureShown;
        break;
    case TCommand::Print:
    case TCommand::PrintPreview:
        // Overview sheets are for folders of video captures.
        s.enabled = c.videoFolder;
        break;
    case TCommand::SavePicture:
        s.enabled = c.pictureModified;
        break;
    case TCommand::SaveCropped:
    case TCommand::RotateFree:
        // Turns the picture the display shows.
        s.enabled = c.pictureShown;
        break;
    case TCommand::FullScreenHere:
        // Moves the full-screen window, when there is one.
        s.enabled = c.fullScreen;
        break;
    case TCommand::DateTools:
        // One run at a time: its pictures are being renamed.
        s.enabled = picture && !c.redating;
        break;
    case TCommand::Rename:
    case TCommand::Delete:
    case TCommand::CopyPicture:
    case TCommand::CopyFileName:
    case TCommand::RotateLeft:
    case TCommand::RotateRight:
    case TCommand::Rotate180:
    case TCommand::MirrorHorizontal:
    case TCommand::MirrorVertical:
    case TCommand::ExternalEdit:
    case TCommand::ThumbsSelected:
    case TCommand::ThumbsAll:
    case TCommand::ThumbsOutdated:
        s.enabled = picture;
        break;
    case TCommand::RotateAllLikeCamera:
    case TCommand::Export1A:
    case TCommand::ExportAll:
        s.enabled = c.count > 0;
        break;
    case TCommand::NewFolder:
        // New folders are made in the folder on display.
        s.enabled = folderView && c.folderOpen;
        s.visible = !grid || folderView;
        break;
    case TCommand::ScannerSelect:
        s.enabled = !c.scanning;
        break;
    case TCommand::TwainAquire:
        // The scan is saved into the folder on display; one scan at a time.
        s.enabled = folderView && c.folderOpen && !c.scanning;
        break;
    case TCommand::PrintSetup:
    case TCommand::PrevFolder:
    case TCommand::FolderHistory:
    case TCommand::ClassANew:
    case TCommand::ImportPhotos:
    case TCommand::AlbumDir:
    case TCommand::Quit:
    case TCommand::FitView:
    case TCommand::OneToOne:
    case TCommand::FullScreen:
    case TCommand::Diashow:
    case TCommand::Diashow1A:
    case TCommand::BigThumbs:
    case TCommand::OverviewLayout:
    case TCommand::RefreshTree:
    case TCommand::ExifLevel0:
    case TCommand::ExifLevel1:
    case TCommand::ExifLevel2:
    case TCommand::ExtrasOptions:
    case TCommand::CollectKeywords:
    case TCommand::About:
    case TCommand::SaveIt:
        s.enabled = true;
        break;
    }
    s.enabled = s.enabled && c.handled.test(std::size_t(command));
    return s;
}

} // namespace lumo
