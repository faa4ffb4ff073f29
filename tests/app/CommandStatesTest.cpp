/*
 * Checks CommandState, which turns a command and a TCommandContext describing the window into
 * enabled and visible flags. Every context starts from one where all handler bits are set, and
 * then single fields are changed, so each expectation isolates one condition. A table of cases
 * runs the enabled flag through picture, sort, folder, print, scan, export and date commands. A
 * second test clears each handler bit in turn on both menu places. A third compares what the grid
 * menu shows with what the menu bar shows across the three show modes.
 */
#include "app/CommandStates.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace {

// Sets every bit of handled, so a disabled result in these tests comes from the state fields and
// not from a missing handler; all other fields keep their defaults.
TCommandContext AllHandled() {
    TCommandContext c;
    c.handled.set();
    return c;
}

// A folder of five pictures, the first shown and selected.
TCommandContext PictureShown() {
    // Starts from AllHandled so the handler bits stay set. A count of 5 stays above the single
    // picture that the table expects to disable sorting, and gridCell with selected 1 gives a
    // current cell for the picture commands.
    TCommandContext c = AllHandled();
    c.count = 5;
    c.gridCell = true;
    c.pictureShown = true;
    c.selected = 1;
    c.folderOpen = true;
    return c;
}

} // namespace

TEST(CommandStates, EachCommandFollowsTheWindowsState) {
    using C = TCommand;
    // empty differs from AllHandled only by an open folder, and the table treats it as an open
    // folder without pictures; none leaves even the folder closed.
    TCommandContext empty = AllHandled();
    empty.folderOpen = true;
    TCommandContext none = AllHandled(); // no folder at all
    TCommandContext one = PictureShown();
    one.count = 1;
    TCommandContext album = PictureShown();
    album.mode = sm_Album;
    TCommandContext search = PictureShown();
    search.mode = sm_SearchResult;
    TCommandContext albumEmpty = AllHandled();
    albumEmpty.mode = sm_Album;
    albumEmpty.folderOpen = true;
    // Each named context below changes one or two fields of PictureShown, so a flipped result
    // points at that field.
    TCommandContext hidden = PictureShown();
    hidden.naviShown = false;
    TCommandContext overview = PictureShown();
    overview.overview = true;
    overview.naviShown = false; // the panel was hidden before: the overview shows it anyway
    TCommandContext modified = PictureShown();
    modified.pictureModified = true;
    TCommandContext noCell = PictureShown();
    noCell.gridCell = false;
    // shown is never changed after creation, which makes it the baseline that most rows compare
    // against.
    const TCommandContext shown = PictureShown();
    TCommandContext video = PictureShown();
    video.videoFolder = true;
    TCommandContext videoEmpty = AllHandled();
    videoEmpty.videoFolder = true;
    TCommandContext redating = PictureShown();
    redating.redating = true;
    TCommandContext scanning = PictureShown();
    scanning.scanning = true;

    // context is a reference into the named locals above; they live until the end of the test,
    // longer than the array that refers to them.
    const struct {
        const char* what;
        TCommand command;
        const TCommandContext& context;
        bool enabled;
    } cases[] = {
        {"picture command, picture shown", C::CopyPicture, shown, true},
        {"overview print in a folder of videos", C::Print, video, true},
        {"overview print elsewhere", C::Print, shown, false},
        {"overview preview in a folder of videos", C::PrintPreview, videoEmpty, true},
        {"overview preview elsewhere", C::PrintPreview, shown, false},
        {"printer set-up anywhere", C::PrintSetup, none, true},
        {"picture command, empty folder", C::CopyPicture, empty, false},
        {"picture command, no current cell", C::ThumbsSelected, noCell, false},
        {"file name, album", C::CopyFileName, album, true},
        {"rotate all needs pictures only", C::RotateAllLikeCamera, noCell, true},
        {"rotate all, empty folder", C::RotateAllLikeCamera, empty, false},
        {"sorting one picture", C::SortName, one, false},
        {"sorting five", C::SortDate, shown, true},
        {"folder order in a folder", C::SortFolder, shown, false},
        {"folder order in an album", C::SortFolder, album, true},
        {"folder order in a search result", C::SortFolder, search, true},
        {"to the picture's folder from a folder", C::ToPictFolder, shown, false},
        {"to the picture's folder from an album", C::ToPictFolder, album, true},
        {"to the picture's folder, empty album", C::ToPictFolder, albumEmpty, false},
        {"reload the folder", C::UpdateView, shown, true},
        {"reload in an album", C::UpdateView, album, false},
        {"reload with the tree hidden", C::UpdateView, hidden, false},
        {"reload in the overview", C::UpdateView, overview, true},
        {"panel switch", C::ShowNavi, hidden, true},
        {"panel switch in the overview", C::ShowNavi, overview, false},
        {"1A list of the folder", C::ClassASel, empty, true},
        {"1A list without a folder", C::ClassASel, none, false},
        {"1A list in an album", C::ClassASel, album, false},
        {"export of 1A pictures, folder", C::Export1A, noCell, true},
        {"export of 1A pictures from a search result", C::Export1A, search, true},
        {"export of 1A pictures, empty folder", C::Export1A, empty, false},
        {"export of all pictures, album", C::ExportAll, album, true},
        {"export of all pictures, empty album", C::ExportAll, albumEmpty, false},
        {"new folder in a folder", C::NewFolder, empty, true},
        {"new folder in an album", C::NewFolder, album, false},
        {"store, unchanged", C::SavePicture, shown, false},
        {"store, edited", C::SavePicture, modified, true},
        {"previous folder", C::PrevFolder, none, true},
        {"options", C::ExtrasOptions, none, true},
        {"about", C::About, none, true},
        {"import of new photos without a folder", C::ImportPhotos, none, true},
        {"scanner choice without a folder", C::ScannerSelect, none, true},
        {"scanner choice while scanning", C::ScannerSelect, scanning, false},
        {"scan into the folder on display", C::TwainAquire, empty, true},
        {"scan without a folder", C::TwainAquire, none, false},
        {"scan in an album", C::TwainAquire, album, false},
        {"scan while scanning", C::TwainAquire, scanning, false},
        {"keyword lists without a folder", C::CollectKeywords, none, true},
        {"backup program without a folder", C::SaveIt, none, true},
        {"rename, no current cell", C::Rename, noCell, false},
        {"delete in an album", C::Delete, album, true},
        {"delete, empty folder", C::Delete, empty, false},
        {"external edit, picture shown", C::ExternalEdit, shown, true},
        {"turn right, picture shown", C::RotateRight, shown, true},
        {"mirror, no current cell", C::MirrorHorizontal, noCell, false},
        {"free rotation, picture shown", C::RotateFree, shown, true},
        {"free rotation, nothing shown", C::RotateFree, empty, false},
        {"date tools, picture shown", C::DateTools, album, true},
        {"date tools, empty folder", C::DateTools, empty, false},
        {"date tools while a run goes on", C::DateTools, redating, false},
        {"rename while a date run goes on", C::Rename, redating, true},
    };
    // Only the enabled flag is checked here, and the row's text goes into the failure message to
    // name the row that failed.
    for (const auto& c : cases)
        EXPECT_EQ(CommandState(c.command, c.context).enabled, c.enabled) << c.what;
}

TEST(CommandStates, ACommandWithoutAHandlerIsNeverAvailable) {
    // rich enables many commands at once (album mode, an edited picture, a picture shown), so a
    // disabled result can only come from the missing handler.
    TCommandContext rich = PictureShown();
    rich.pictureModified = true;
    rich.mode = sm_Album;
    // Each integer from 0 to kCommandCount - 1 serves both as the command value and as the bit
    // index in handled, so the enum and the bitset share one numbering.
    for (int i = 0; i < kCommandCount; ++i) {
        // Copying rich for each command puts every other bit back, so exactly one handler is
        // missing at a time.
        TCommandContext c = rich;
        c.handled.reset(std::size_t(i));
        // The missing handler has to win in both places, the menu bar and the grid menu.
        for (TCommandPlace place : {TCommandPlace::MenuBar, TCommandPlace::GridMenu}) {
            c.place = place;
            EXPECT_FALSE(CommandState(TCommand(i), c).enabled) << i;
        }
    }
}

TEST(CommandStates, TheGridMenuHidesWhatDoesNotFitTheViewTheMenuBarKeepsIt) {
    // In the grid menu NewFolder is visible only in folder mode and SortFolder only in album and
    // search result modes, while on the menu bar both stay visible in all three modes.
    const struct {
        TShowMode mode;
        TCommandPlace place;
        bool newFolder, folderOrder;
    } cases[] = {
        {sm_Folder, TCommandPlace::GridMenu, true, false},
        {sm_Album, TCommandPlace::GridMenu, false, true},
        {sm_SearchResult, TCommandPlace::GridMenu, false, true},
        {sm_Folder, TCommandPlace::MenuBar, true, true},
        {sm_Album, TCommandPlace::MenuBar, true, true},
        {sm_SearchResult, TCommandPlace::MenuBar, true, true},
    };
    for (const auto& c : cases) {
        TCommandContext context = PictureShown();
        context.mode = c.mode;
        context.place = c.place;
        // The mode and the place (as an int) make up the failure message, because the case table
        // has no text column.
        EXPECT_EQ(CommandState(TCommand::NewFolder, context).visible, c.newFolder) << c.mode << int(c.place);
        EXPECT_EQ(CommandState(TCommand::SortFolder, context).visible, c.folderOrder)
            << c.mode << int(c.place);
    }
}
