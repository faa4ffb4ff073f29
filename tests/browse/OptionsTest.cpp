#include "browse/ColorSwatch.h"
#include "browse/FormOpt.h"
#include "browse/OptionsHost.h"
#include "browse/OptionsModel.h"
#include "common/DialogServiceScripted.h"
#include "platform/FileTypeRegistry.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Records what the options act on, one line per effect.
class TRecordingHost : public TOptionsHost {
public:
    QStringList calls;
    bool caption = true;
    QStringList titles;

    void SetSlideInterval(int ms) override { calls << QStringLiteral("interval %1").arg(ms); }
    void SetFullScreenBackground(TColor c) override { calls << QStringLiteral("full %1").arg(c); }
    void SetTransparentBackground(TColor c) override { calls << QStringLiteral("transparent %1").arg(c); }
    void FullScreenTextsChanged() override { calls << QStringLiteral("texts"); }
    void AlbumRuleChanged() override { calls << QStringLiteral("album"); }
    bool DisplayCaption() const override { return caption; }
    void SetDisplayCaption(bool on) override { calls << QStringLiteral("caption %1").arg(on); }
    void SetFullScreenSlowZoom(int a) override { calls << QStringLiteral("slowzoom %1").arg(a); }
    void SetSoundBaseFolder(const QString& f) override { calls << QStringLiteral("sound ") + f; }
    QStringList SoundTitles() const override { return titles; }
    void PlaySoundTitle(int i) override { calls << QStringLiteral("play %1").arg(i); }
};

// The desktop's registration as a set; ".jpg" and ".jpeg" are one type, as on the desktop.
class TFakeFileTypes : public TFileTypeRegistry {
public:
    QSet<QString> registered;
    QSet<QString> refused;
    QStringList calls;

    static QString Type(const QString& ext) { return ext == u"jpeg" ? QStringLiteral("jpg") : ext; }
    bool IsRegistered(const QString& ext) override { return registered.contains(Type(ext)); }
    bool Register(const QString& ext) override {
        calls << QStringLiteral("register ") + ext;
        if (refused.contains(ext))
            return false;
        registered.insert(Type(ext));
        return true;
    }
    bool Unregister(const QString& ext) override {
        calls << QStringLiteral("unregister ") + ext;
        registered.remove(Type(ext));
        return true;
    }
};

class Options : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<TUserSettings> previous =
        SetSettings(std::make_unique<TUserSettingsFile>(dir.filePath(QStringLiteral("brimlo.ini"))));
    TScopedScriptedDialogs dialogs;
    TRecordingHost host;
    TFakeFileTypes fileTypes;
    TOptionsModel model{host, fileTypes};
    ~Options() override { SetSettings(std::move(previous)); }

    template <class T> static T* Find(TFormOpt& form, const char* name) {
        T* w = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QAbstractButton* Choice(TFormOpt& form, const char* group, int id) {
        return Find<QButtonGroup>(form, group)->button(id);
    }
    static QStringList Checked(TFormOpt& form) {
        QStringList result;
        QListWidget* list = Find<QListWidget>(form, "FileTypes");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                result << list->item(i)->text();
        return result;
    }
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2)); }
};

} // namespace

TEST_F(Options, EachControlStoresItsKeyAtOnceAndTakesEffect) {
    // A settings file written a moment ago: reads alone do not write it again.
    WriteSetting(keys::ThumbSize, 100);
    Settings().Save();
    TFormOpt form(model);
    form.SetColorChooser([](const QColor&, const QString& title, QWidget*) -> std::optional<QColor> {
        return title.contains(QStringLiteral("transparente")) ? QColor(1, 2, 3) : QColor(10, 20, 30);
    });
    form.show();
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<int()> key;
        int stored;
        QStringList effects;
    } cases[] = {
        {"interval",
         [&] { Find<QSpinBox>(form, "SlideInterval")->setValue(50); },
         [] { return ReadSetting(keys::SlInt); },
         50,
         {"interval 5000"}},
        {"interval typed",
         [&] {
             QSpinBox* spin = Find<QSpinBox>(form, "SlideInterval");
             spin->selectAll();
             QTest::keyClicks(spin, QStringLiteral("120"));
         },
         [] { return ReadSetting(keys::SlInt); },
         120,
         {"interval 100", "interval 1200", "interval 12000"}},
        {"full-screen background",
         [&] { Click(Find<TColorSwatch>(form, "FullBackground")); },
         [] { return ReadSetting(keys::FullBG); },
         RGBColor(10, 20, 30),
         {QStringLiteral("full %1").arg(RGBColor(10, 20, 30))}},
        {"transparent background",
         [&] { Click(Find<TColorSwatch>(form, "TransparentBackground")); },
         [] { return ReadSetting(keys::WmfBG); },
         RGBColor(1, 2, 3),
         {QStringLiteral("transparent %1").arg(RGBColor(1, 2, 3))}},
        {"second monitor",
         [&] { Click(Find<QCheckBox>(form, "UseMon2")); },
         [] { return int(ReadSetting(keys::UseMon2)); },
         1,
         {}},
        {"date",
         [&] { Click(Find<QCheckBox>(form, "ShowDateFS")); },
         [] { return int(ReadSetting(keys::ShowDateFS)); },
         0,
         {"texts"}},
        {"texts",
         [&] { Click(Find<QCheckBox>(form, "TextOnFullScreen")); },
         [] { return int(ReadSetting(keys::TextOnFullScreen)); },
         0,
         {"texts"}},
        {"keywords",
         [&] { Click(Find<QCheckBox>(form, "ExifShowKeywords")); },
         [] { return int(ReadSetting(keys::ExifShowKeywords)); },
         0,
         {"texts"}},
        {"author",
         [&] { Click(Find<QCheckBox>(form, "ShowAuthorFS")); },
         [] { return int(ReadSetting(keys::ShowAuthorFS)); },
         0,
         {"texts"}},
        {"album rule 2",
         [&] { Choice(form, "ShowSubAlb", 2)->click(); },
         [] { return ReadSetting(keys::ShowSubAlb); },
         2,
         {"album"}},
        {"album rule 1",
         [&] { Choice(form, "ShowSubAlb", 1)->click(); },
         [] { return ReadSetting(keys::ShowSubAlb); },
         1,
         {"album"}},
        {"hint level 0",
         [&] { Choice(form, "ShowExif", 0)->click(); },
         [] { return ReadSetting(keys::ShowExif); },
         0,
         {}},
        {"hint level 2",
         [&] { Choice(form, "ShowExif", 2)->click(); },
         [] { return ReadSetting(keys::ShowExif); },
         2,
         {}},
        {"display caption",
         [&] { Click(Find<QCheckBox>(form, "ShowExifOnDispTab")); },
         [] { return int(ReadSetting(keys::ShowExifOnDispTab)); },
         0,
         {"caption 0"}},
        {"display caption again",
         [&] { Click(Find<QCheckBox>(form, "ShowExifOnDispTab")); },
         [] { return int(ReadSetting(keys::ShowExifOnDispTab)); },
         1,
         {"caption 1"}},
    };
    for (const auto& c : cases) {
        host.calls.clear();
        c.change();
        EXPECT_EQ(c.key(), c.stored) << c.what;
        EXPECT_EQ(host.calls, c.effects) << c.what;
        // Already in the file: a crash right now would keep it.
        auto live =
            SetSettings(std::make_unique<TUserSettingsFile>(dir.filePath(QStringLiteral("brimlo.ini"))));
        EXPECT_EQ(c.key(), c.stored) << c.what << ": in the file at once";
        SetSettings(std::move(live));
    }
    EXPECT_TRUE(form.isVisible()) << "nothing closed the dialog";
}

TEST_F(Options, TheSoundFolderIsStoredOnEveryEditAndChosenThroughTheDialogService) {
    WriteSetting(keys::SndBaseDir, QStringLiteral("/musik"));
    host.titles = {QStringLiteral("Erster Titel"), QStringLiteral("Zweiter Titel")};
    TFormOpt form(model);
    form.show();
    QLineEdit* edit = Find<QLineEdit>(form, "SndBaseDir");
    EXPECT_EQ(edit->text(), QStringLiteral("/musik"));
    form.Pages()->setCurrentIndex(TFormOpt::pgSound);

    host.calls.clear();
    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("/a"));
    EXPECT_EQ(ReadSetting(keys::SndBaseDir), QStringLiteral("/musik/a"));
    EXPECT_EQ(host.calls, (QStringList{"sound /musik/", "sound /musik/a"}));

    dialogs->QueueAnswer(QStringLiteral("/daten/Hintergrund"));
    Click(Find<QAbstractButton>(form, "ChooseSndBaseDir"));
    ASSERT_EQ(dialogs->Requests().size(), 1u);
    EXPECT_EQ(dialogs->Requests()[0].kind, TFileDialogKind::PickFolder);
    EXPECT_EQ(dialogs->Requests()[0].title, QStringLiteral("Basisordner für Hintergrundsound"));
    EXPECT_EQ(dialogs->Requests()[0].startFolder, QStringLiteral("/musik/a"));
    EXPECT_EQ(ReadSetting(keys::SndBaseDir), QStringLiteral("/daten/Hintergrund"));
    EXPECT_EQ(edit->text(), QStringLiteral("/daten/Hintergrund"));
    EXPECT_EQ(host.calls.last(), QStringLiteral("sound /daten/Hintergrund"));

    dialogs->QueueCancel();
    Click(Find<QAbstractButton>(form, "ChooseSndBaseDir"));
    EXPECT_EQ(ReadSetting(keys::SndBaseDir), QStringLiteral("/daten/Hintergrund")) << "cancelled";

    // The list shows the background sound titles; a double click plays one.
    QListWidget* list = Find<QListWidget>(form, "SoundTitles");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Zweiter Titel"));
    host.calls.clear();
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("play 1")});
}

TEST_F(Options, TheDialogShowsTheStoredStateAndTheDefaultsWhereNothingIsStored) {
    {
        TFormOpt form(model);
        form.show();
        EXPECT_EQ(Find<QSpinBox>(form, "SlideInterval")->value(), 30);
        EXPECT_EQ(Find<TColorSwatch>(form, "FullBackground")->Color(), QColor(Qt::black));
        EXPECT_EQ(Find<TColorSwatch>(form, "TransparentBackground")->Color(), QColor(Qt::white));
        EXPECT_TRUE(Choice(form, "ShowSubAlb", 0)->isChecked()) << "\"nur direkt enthaltene Bilder\"";
        EXPECT_TRUE(Choice(form, "ShowExif", 1)->isChecked());
        for (const char* box : {"ShowDateFS", "TextOnFullScreen", "ExifShowKeywords", "ShowAuthorFS"})
            EXPECT_TRUE(Find<QCheckBox>(form, box)->isChecked()) << box;
        EXPECT_FALSE(Find<QCheckBox>(form, "UseMon2")->isChecked());
        EXPECT_EQ(host.calls, QStringList{QStringLiteral("slowzoom 0")});
        Settings().Save();
        EXPECT_FALSE(ReadAll(dir.filePath(QStringLiteral("brimlo.ini"))).contains("[Opt]"))
            << "showing writes nothing";
        // Changes, then Cancel: nothing is undone.
        Click(Find<QCheckBox>(form, "ExifShowKeywords"));
        Click(Find<QCheckBox>(form, "ShowAuthorFS"));
        Click(Find<QCheckBox>(form, "UseMon2"));
        Find<QSpinBox>(form, "SlideInterval")->setValue(55);
        form.reject();
        EXPECT_FALSE(form.isVisible());
    }
    WriteSetting(keys::ShowSubAlb, 2);
    WriteSetting(keys::ShowExif, 0);
    WriteSetting(keys::FullBG, clBtnFace);
    WriteSetting(keys::SlowZoom, 1);
    host.caption = false;
    host.calls.clear();
    TFormOpt form(model);
    form.show();
    EXPECT_EQ(Find<QSpinBox>(form, "SlideInterval")->value(), 55);
    EXPECT_FALSE(Find<QCheckBox>(form, "ExifShowKeywords")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(form, "ShowAuthorFS")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(form, "ShowDateFS")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(form, "UseMon2")->isChecked());
    EXPECT_TRUE(Choice(form, "ShowSubAlb", 2)->isChecked());
    EXPECT_TRUE(Choice(form, "ShowExif", 0)->isChecked());
    EXPECT_EQ(Find<TColorSwatch>(form, "FullBackground")->Color(), ToQColor(clBtnFace)) << "a system colour";
    EXPECT_FALSE(Find<QCheckBox>(form, "ShowExifOnDispTab")->isChecked()) << "as the display has it";
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("slowzoom 1")}) << "loading changes nothing else";
}

TEST_F(Options, TheFullScreenPageReadsItsKeysWheneverItIsShown) {
    TFormOpt form(model);
    form.show();
    QCheckBox* date = Find<QCheckBox>(form, "ShowDateFS");
    ASSERT_TRUE(date->isChecked());
    // Changed elsewhere (the full-screen view's own menu) while the dialog is kept.
    WriteSetting(keys::ShowDateFS, false);
    WriteSetting(keys::SndBaseDir, QStringLiteral("/anderswo"));
    WriteSetting(keys::SlInt, 77);
    form.Pages()->setCurrentIndex(TFormOpt::pgAlbums);
    EXPECT_TRUE(date->isChecked());
    form.Pages()->setCurrentIndex(TFormOpt::pgSlideShow);
    EXPECT_FALSE(date->isChecked());
    EXPECT_EQ(Find<QLineEdit>(form, "SndBaseDir")->text(), QStringLiteral("/anderswo"));
    EXPECT_EQ(Find<QSpinBox>(form, "SlideInterval")->value(), 30) << "read only when the dialog is made";
    EXPECT_EQ(ReadSetting(keys::SlInt), 77) << "and not written back";
}

TEST_F(Options, TheFileTypePageRegistersEachExtensionAndShowsWhatHolds) {
    fileTypes.registered = {QStringLiteral("gif")};
    fileTypes.refused = {QStringLiteral("emf")};
    TFormOpt form(model);
    form.show();
    form.Pages()->setCurrentIndex(TFormOpt::pgFileTypes);
    QListWidget* list = Find<QListWidget>(form, "FileTypes");
    ASSERT_EQ(list->count(), 7);
    EXPECT_EQ(Checked(form), QStringList{QStringLiteral(".gif")});

    const auto toggle = [&](const char* ext) {
        const QList<QListWidgetItem*> items = list->findItems(QString::fromLatin1(ext), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << ext;
        items.front()->setCheckState(items.front()->checkState() == Qt::Checked ? Qt::Unchecked
                                                                                : Qt::Checked);
    };
    toggle(".jpg");
    EXPECT_EQ(fileTypes.calls.last(), QStringLiteral("register jpg"));
    EXPECT_EQ(Checked(form), (QStringList{".jpg", ".jpeg", ".gif"})) << "one type, both extensions";
    toggle(".png");
    toggle(".emf");
    EXPECT_EQ(fileTypes.calls.last(), QStringLiteral("register emf"));
    EXPECT_EQ(Checked(form), (QStringList{".jpg", ".jpeg", ".gif", ".png"})) << "a refusal shows";
    toggle(".jpeg");
    EXPECT_EQ(fileTypes.calls.last(), QStringLiteral("unregister jpeg"));
    EXPECT_EQ(Checked(form), (QStringList{".gif", ".png"}));

    // Registered elsewhere meanwhile: entering the page reads the desktop again.
    fileTypes.registered.insert(QStringLiteral("wmf"));
    form.Pages()->setCurrentIndex(TFormOpt::pgSound);
    form.Pages()->setCurrentIndex(TFormOpt::pgFileTypes);
    EXPECT_EQ(Checked(form), (QStringList{".gif", ".png", ".wmf"}));
    EXPECT_EQ(fileTypes.calls.size(), 4) << "showing registers nothing";
}

TEST_F(Options, TheSlideIntervalOutsideItsRangeChangesNothing) {
    for (int tenths : {0, -5, 201}) {
        host.calls.clear();
        model.SetSlideInterval(tenths);
        EXPECT_TRUE(host.calls.isEmpty()) << tenths;
    }
    Settings().Save();
    EXPECT_FALSE(ReadAll(dir.filePath(QStringLiteral("brimlo.ini"))).contains("SlInt"));
    model.SetSlideInterval(200);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("interval 20000")});
}

TEST_F(Options, ACancelledColourChooserChangesNothingAndStartsAtTheSwatchesColour) {
    WriteSetting(keys::WmfBG, RGBColor(0, 0, 255));
    QColor initial;
    QString title;
    TFormOpt form(model);
    form.SetColorChooser([&](const QColor& c, const QString& t, QWidget*) -> std::optional<QColor> {
        initial = c;
        title = t;
        return std::nullopt;
    });
    form.show();
    host.calls.clear();
    Click(Find<TColorSwatch>(form, "TransparentBackground"));
    EXPECT_EQ(initial, QColor(Qt::blue));
    EXPECT_EQ(title, QStringLiteral("Hintergrundfarbe für transparente Bilder (.emf, .wmf, .gif)"));
    EXPECT_EQ(ReadSetting(keys::WmfBG), RGBColor(0, 0, 255));
    EXPECT_TRUE(host.calls.isEmpty());
}
