#include "browse/OptionsModel.h"

#include "browse/OptionsHost.h"
#include "common/DialogService.h"
#include "platform/FileTypeRegistry.h"
#include "settings/Setting.h"

namespace lumo {

TOptionsHost::~TOptionsHost() = default;

namespace {

// Every change reaches the settings file at once: a crash right after it keeps it.
template <class TKey, class TValue> void Store(const TKey& key, const TValue& value) {
    WriteSetting(key, value);
    Settings().Save();
}

} // namespace

TOptionsModel::TOptionsModel(TOptionsHost& host, TFileTypeRegistry& fileTypes)
    : FHost(host), FFileTypes(fileTypes) {}

void TOptionsModel::LoadAtCreation() {
    FValues.slideInterval = ReadSetting(keys::SlInt);
    FValues.albumRule = ReadSetting(keys::ShowSubAlb);
    FValues.exifHint = ReadSetting(keys::ShowExif);
    FValues.secondMonitor = ReadSetting(keys::UseMon2);
    FValues.fullBackground = ReadSetting(keys::FullBG);
    FValues.transparentBackground = ReadSetting(keys::WmfBG);
    FValues.displayCaption = FHost.DisplayCaption();
    FHost.SetFullScreenSlowZoom(ReadSetting(keys::SlowZoom));
}

void TOptionsModel::LoadSlideShowPage() {
    FValues.soundBaseFolder = ReadSetting(keys::SndBaseDir);
    FValues.showDate = ReadSetting(keys::ShowDateFS);
    FValues.textOnFullScreen = ReadSetting(keys::TextOnFullScreen);
    FValues.showKeywords = ReadSetting(keys::ExifShowKeywords);
    FValues.showAuthor = ReadSetting(keys::ShowAuthorFS);
}

void TOptionsModel::SetSlideInterval(int tenths) {
    if (tenths < kMinSlideInterval || tenths > kMaxSlideInterval)
        return;
    FValues.slideInterval = tenths;
    Store(keys::SlInt, tenths);
    FHost.SetSlideInterval(tenths * 100);
}

void TOptionsModel::SetFullBackground(TColor color) {
    FValues.fullBackground = color;
    Store(keys::FullBG, color);
    FHost.SetFullScreenBackground(color);
}

void TOptionsModel::SetTransparentBackground(TColor color) {
    FValues.transparentBackground = color;
    Store(keys::WmfBG, color);
    FHost.SetTransparentBackground(color);
}

void TOptionsModel::SetSecondMonitor(bool on) {
    FValues.secondMonitor = on;
    Store(keys::UseMon2, on);
}

void TOptionsModel::SetShowDate(bool on) {
    FValues.showDate = on;
    Store(keys::ShowDateFS, on);
    FHost.FullScreenTextsChanged();
}

void TOptionsModel::SetTextOnFullScreen(bool on) {
    FValues.textOnFullScreen = on;
    Store(keys::TextOnFullScreen, on);
    FHost.FullScreenTextsChanged();
}

void TOptionsModel::SetShowKeywords(bool on) {
    FValues.showKeywords = on;
    Store(keys::ExifShowKeywords, on);
    FHost.FullScreenTextsChanged();
}

void TOptionsModel::SetShowAuthor(bool on) {
    FValues.showAuthor = on;
    Store(keys::ShowAuthorFS, on);
    FHost.FullScreenTextsChanged();
}

void TOptionsModel::SetAlbumRule(int rule) {
    if (rule < 0 || rule > 2)
        return;
    FValues.albumRule = rule;
    Store(keys::ShowSubAlb, rule);
    FHost.AlbumRuleChanged();
}

void TOptionsModel::SetExifHint(int level) {
    if (level < 0 || level > 2)
        return;
    FValues.exifHint = level;
    Store(keys::ShowExif, level);
}

void TOptionsModel::SetDisplayCaption(bool on) {
    FValues.displayCaption = on;
    Store(keys::ShowExifOnDispTab, on);
    FHost.SetDisplayCaption(on);
}

void TOptionsModel::SetSoundBaseFolder(const QString& folder) {
    FValues.soundBaseFolder = folder;
    Store(keys::SndBaseDir, folder);
    FHost.SetSoundBaseFolder(folder);
}

bool TOptionsModel::ChooseSoundBaseFolder() {
    const auto folder =
        Dialogs().PickFolder(QStringLiteral("Basisordner für Hintergrundsound"), FValues.soundBaseFolder);
    if (!folder)
        return false;
    SetSoundBaseFolder(*folder);
    return true;
}

QStringList TOptionsModel::SoundTitles() const {
    return FHost.SoundTitles();
}

void TOptionsModel::PlaySoundTitle(int index) {
    FHost.PlaySoundTitle(index);
}

const QStringList& TOptionsModel::FileExtensions() {
    static const QStringList extensions = [] {
        QStringList dotted;
        for (const QString& ext : RegistrableExtensions())
            dotted << u'.' + ext;
        return dotted;
    }();
    return extensions;
}

QList<bool> TOptionsModel::LoadFileTypes() {
    QList<bool> states;
    for (const QString& ext : FileExtensions())
        states.append(FFileTypes.IsRegistered(ext.mid(1)));
    return states;
}

void TOptionsModel::SetFileType(int index, bool registered) {
    if (index < 0 || index >= FileExtensions().size())
        return;
    const QString ext = FileExtensions().at(index).mid(1);
    if (registered)
        FFileTypes.Register(ext);
    else
        FFileTypes.Unregister(ext);
}

} // namespace lumo
