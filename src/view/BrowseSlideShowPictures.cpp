#include "view/BrowseSlideShowPictures.h"

#include "albums/ClassAList.h"
#include "browse/BrowseController.h"

namespace lumo {

int TBrowseSlideShowPictures::Count() const {
    return FBrowse.PicList().Count();
}

int TBrowseSlideShowPictures::CurrentPictNr() const {
    return FBrowse.CurrentPictNr();
}

void TBrowseSlideShowPictures::setCurrentPictNr(int index) {
    FBrowse.setCurrentPictNr(index);
}

bool TBrowseSlideShowPictures::ShowsAlbum() const {
    return FBrowse.ShowMode() == sm_Album;
}

bool TBrowseSlideShowPictures::SortedByNameAscending() const {
    return FBrowse.PicList().SortedBy() == sb_FileName;
}

int TBrowseSlideShowPictures::NextClassAIndex(int index) const {
    return FBrowse.ClassA().NextClassAIndex(FBrowse.PicList(), index);
}

bool TBrowseSlideShowPictures::ClassAListEmpty() const {
    return FBrowse.ClassA().Names().isEmpty();
}

bool TBrowseSlideShowPictures::NextFolder() {
    return FBrowse.NextFolder();
}

bool TBrowseSlideShowPictures::Canceling() const {
    return FBrowse.Canceling();
}

void TBrowseSlideShowPictures::SetCanceling(bool on) {
    FBrowse.SetCanceling(on);
}

} // namespace lumo
