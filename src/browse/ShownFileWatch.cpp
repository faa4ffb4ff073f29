#include "browse/ShownFileWatch.h"

#include "browse/PictureDisplay.h"
#include "platform/FileIdentity.h"

namespace lumo {

namespace {

constexpr int kLookEveryMs = 1000;

} // namespace

TShownFileWatch::TShownFileWatch(TPictureDisplay& display, QObject* parent)
    : QObject(parent), FDisplay(display) {
    FTimer.setInterval(kLookEveryMs);
    connect(&FTimer, &QTimer::timeout, this, &TShownFileWatch::Check);
    FTimer.start();
}

bool TShownFileWatch::Check() {
    const QString path = FDisplay.FileName();
    // Nothing shown, a decode on its way, or edits that a reload would throw away.
    if (path.isEmpty() || FDisplay.DecodePending() || FDisplay.PictureModified() ||
        FDisplay.ShownFileName() != path)
        return false;
    const TFileIdentity now = TFileIdentity::Of(path);
    // A file gone is the folder's business (the list follows it), not the display's.
    if (!now.Exists() || now == FDisplay.ShownFileVersion())
        return false;
    FDisplay.ReloadCurrent();
    emit ShownFileChanged(path);
    return true;
}

} // namespace lumo
