#pragma once

#include "common/Colors.h"

#include <QStringList>

namespace lumo {

// What a change in the options acts on beyond its settings key: the main window's slide-show
// timer, the picture display, the full-screen view, the album on display and the background
// sound. Each default does nothing, so a part that is not there (no full-screen window at the
// moment, no sound list) simply takes no effect.
class TOptionsHost {
public:
    virtual ~TOptionsHost();

    // The slide-show timer's interval.
    virtual void SetSlideInterval(int milliseconds) {}
    // The full-screen view's background for pictures that fill it only in part.
    virtual void SetFullScreenBackground(TColor color) {}
    // The background behind transparent pictures (GIF, PNG, metafiles); the full-screen view
    // repaints.
    virtual void SetTransparentBackground(TColor color) {}
    // Date, texts, keywords or author shown in full screen changed: the view redraws.
    virtual void FullScreenTextsChanged() {}
    // An album node with sub-albums shows other pictures now: an album on display is shown again.
    virtual void AlbumRuleChanged() {}
    // Whether the display draws the caption of metadata texts, as it does now.
    virtual bool DisplayCaption() const = 0;
    // The display draws the caption or not, and repaints.
    virtual void SetDisplayCaption(bool shown) {}
    // The full-screen window's automatic slow zoom, given only while that window exists.
    virtual void SetFullScreenSlowZoom(int animation) {}
    // The background sound takes a new base folder and re-reads its global list.
    virtual void SetSoundBaseFolder(const QString& folder) {}
    // The titles of the background sound list, in its order.
    virtual QStringList SoundTitles() const { return {}; }
    // Plays that title of the list at once.
    virtual void PlaySoundTitle(int index) {}
};

} // namespace lumo
