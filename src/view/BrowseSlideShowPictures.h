#pragma once

#include "view/SlideShowParts.h"

namespace lumo {

class TBrowseController;

// The slide show's pictures as the browse controller has them: its list, current picture,
// 1A list and folder walk.
class TBrowseSlideShowPictures : public TSlideShowPictures {
public:
    explicit TBrowseSlideShowPictures(TBrowseController& browse) : FBrowse(browse) {}

    int Count() const override;
    int CurrentPictNr() const override;
    void setCurrentPictNr(int index) override;
    bool ShowsAlbum() const override;
    bool SortedByNameAscending() const override;
    int NextClassAIndex(int index) const override;
    bool ClassAListEmpty() const override;
    bool NextFolder() override;
    bool Canceling() const override;
    void SetCanceling(bool on) override;

private:
    TBrowseController& FBrowse;
};

} // namespace lumo
