/*
 * Tests the photo import dialog TFormCopyPhotos against a temporary album folder and a card folder
 * holding three small JPEGs without Exif dates. The fixture gives the three photos file times on
 * three days, points the settings at an ini file inside the temporary folder, and scripts message
 * boxes and file dialogs. It restores the previous settings on destruction. The tests cover
 * reading the stored source on activation, the source and target choosers with one mounted medium,
 * and copying, both to the end and stopped during the first photo.
 */
#include "app/FormCopyPhotos.h"

#include "browse/HistoryComboBox.h"
#include "browse/LabeledHistoryComboBox.h"
#include "common/DialogServiceScripted.h"
#include "common/FileNames.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "platform/RemovableMedia.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"
#include "workflows/FileHandler.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Reports one mount root, the folder ParentFolder derives from medium. It counts only the exact
// folder medium as mounted, so the form sees just the card.
class TOneMedium : public TRemovableMedia {
public:
    QString medium;
    QStringList MountRoots() const override { return {ParentFolder(medium)}; }
    bool IsMounted(const QString& folder) const override { return folder == medium; }
};

class FormCopyPhotosTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Members initialise in declaration order, so dir must stay above these paths that are built
    // from dir.path().
    QString album = dir.path() + QStringLiteral("/Bilder/");
    QString card = dir.path() + QStringLiteral("/media/SD/");
    QString photos = card + QStringLiteral("DCIM/100CAMERA/");
    TScopedScriptedMsgBox box;
    TScopedScriptedDialogs dialogs;
    // Keeps the settings object that SetSettings replaced so the destructor can put it back.
    std::unique_ptr<TUserSettings> previous =
        SetSettings(std::make_unique<TUserSettingsFile>(dir.filePath(QStringLiteral("brimlo.ini"))));

    void SetUp() override {
        QDir().mkpath(album);
        QDir().mkpath(photos);
        QImage img(64, 48, QImage::Format_RGB32);
        for (int i = 1; i <= 3; ++i) {
            // A different colour per photo gives the three files different contents.
            img.fill(QColor(60 * i, 100, 150));
            const QString path = photos + QStringLiteral("IMG_000%1.JPG").arg(i);
            WriteAll(path, EncodeJpeg(img, 85)); // no Exif date: named by the file time
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // With i = 1 to 3 the days are 24, 25 and 26 October 2017. These times produce the
            // range "24.10.17 bis 26.10.17", the target 2017/10/24/ and the copied names such as
            // 171024_171952.JPG.
            ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2017, 10, 23 + i), QTime(17, 19, 52)),
                                      QFileDevice::FileModificationTime));
        }
    }
    ~FormCopyPhotosTest() override { SetSettings(std::move(previous)); }

    // Clicks "jetzt kopieren" and waits for the dialog to close.
    static int CopyAndWait(TFormCopyPhotos& form) {
        TWatchdog watchdog("import dialog", 60);
        QEventLoop loop;
        // Connects before clicking, so the finished signal that ends the copy reaches the loop.
        QObject::connect(&form, &QDialog::finished, &loop, &QEventLoop::quit);
        form.ButtonCopy->click();
        // Runs the loop only when a copy actually started; otherwise nothing would emit finished
        // and exec would not return.
        if (form.Copying())
            loop.exec();
        return form.result();
    }
};

} // namespace

TEST_F(FormCopyPhotosTest, ActivationTakesTheStoredSourceAndGivesTheAdditionItsFirstEntry) {
    // With a stored source, Activate counts that folder immediately.
    WriteSetting(keys::ImportSrc, photos);
    TFormCopyPhotos form;
    form.Activate(album);
    EXPECT_EQ(form.LabelSrcDir->text(), NativePath(photos));
    EXPECT_EQ(form.LabelCount->text(),
              QStringLiteral("Der Ordner enthält 3 JPG-Bilder (24.10.17 bis 26.10.17)"));
    EXPECT_EQ(form.LabelCopyCount->text(), QStringLiteral("3 Bilder zu kopieren"));
    // Gets its date from the earliest photo, 24 October 2017, giving album plus 2017/10/24/.
    EXPECT_EQ(form.LabelTargetDir->text(), NativePath(album + QStringLiteral("2017/10/24/")));
    EXPECT_EQ(form.LabelTargetInfo->text(), QStringLiteral("Ordner existiert noch nicht"));
    EXPECT_EQ(
        form.LabelTargetWarning->text(),
        QStringLiteral("Der Ordner wird automatisch angelegt,\nwenn der Kopiervorgang gestartet wird."));
    EXPECT_TRUE(form.ButtonCopy->isEnabled());
    // The naming history is empty in a fresh settings file, so the form fills in "a" and writes it
    // back.
    EXPECT_EQ(form.Addition->Box()->currentText(), QStringLiteral("a"));
    EXPECT_EQ(Settings().readString(QStringLiteral("FormCopyPhotos\\HistoryComboBoxNaming"),
                                    QStringLiteral("Hist"), QString()),
              QStringLiteral("a"))
        << "an empty history gets \"a\", saved";

    // The naming controls follow renaming and the choice.
    EXPECT_TRUE(form.Addition->isEnabled());
    // Skip disables the addition box. Turning renaming off also disables Overwrite and the
    // addition.
    form.RadioTaken[tk_Skip]->setChecked(true);
    EXPECT_FALSE(form.Addition->isEnabled());
    form.RadioTaken[tk_Addition]->setChecked(true);
    form.CheckBoxRename->setChecked(false);
    EXPECT_FALSE(form.RadioTaken[tk_Overwrite]->isEnabled());
    EXPECT_FALSE(form.Addition->isEnabled());

    // The 27th is after the newest photo (26th), so no photo qualifies and the copy button turns
    // off.
    form.DateEditSince->setDate(QDate(2017, 10, 27));
    form.CheckBoxSince->setChecked(true);
    EXPECT_EQ(form.LabelCopyCount->text(), QStringLiteral("0 Bilder zu kopieren"));
    EXPECT_FALSE(form.ButtonCopy->isEnabled()) << "nothing to copy";
}

TEST_F(FormCopyPhotosTest, TheSourceDialogCountsWhileBrowsingAndStoresOnlyWhatIsChosen) {
    // The single medium is the card, so an empty source makes the chooser start there.
    auto medium = std::make_unique<TOneMedium>();
    medium->medium = card;
    auto previousMedia = SetRemovableMedia(std::move(medium));
    TFormCopyPhotos form;
    form.Activate(album);
    EXPECT_EQ(form.LabelCount->text(), QString()) << "no source yet";
    EXPECT_EQ(form.LabelTargetDir->text(), NativePath(album));

    // Cancelled after looking at the card and its photo folder: that folder stays the source.
    dialogs->QueueBrowsing({card, photos});
    dialogs->QueueCancel();
    form.ButtonSource->click();
    ASSERT_EQ(dialogs->Requests().size(), 1u);
    const TFileDialogRequest& request = dialogs->Requests()[0];
    EXPECT_EQ(request.title, QStringLiteral("Quellordner auswählen..."));
    EXPECT_EQ(request.startFolder, card) << "no source: the first mounted medium";
    EXPECT_FALSE(request.createFolders);
    EXPECT_EQ(dialogs->BrowseTexts(),
              (QStringList{
                  QStringLiteral("enthält keine JPG-Bilder, hat aber Unterordner mit Bildern., 0 Bilder zu "
                                 "kopieren"),
                  QStringLiteral("3 JPG-Bilder, 3 Bilder zu kopieren")}));
    // The last browsed folder stays the source after a cancel, but nothing is written to the
    // settings.
    EXPECT_EQ(form.Import().SrcDir(), photos);
    EXPECT_EQ(form.LabelCopyCount->text(), QStringLiteral("3 Bilder zu kopieren"));
    EXPECT_EQ(ReadSetting(keys::ImportSrc), QString()) << "a cancelled dialog stores nothing";

    // Chosen with OK: stored, and the next dialog starts there.
    dialogs->QueueAnswer(photos);
    form.ButtonSource->click();
    EXPECT_EQ(ReadSetting(keys::ImportSrc), photos);
    dialogs->QueueCancel();
    form.ButtonSource->click();
    EXPECT_EQ(dialogs->Requests().back().startFolder, photos);

    // The target chooser starts at the deepest existing folder and may make folders.
    QDir().mkpath(album + QStringLiteral("2017"));
    const QString mine = album + QStringLiteral("Eigene/");
    QDir().mkpath(mine);
    // The file holds "x" rather than image data, yet the warning counts it as one JPG.
    WriteAll(mine + QStringLiteral("x.jpg"), "x");
    dialogs->QueueAnswer(mine);
    form.ButtonTarget->click();
    EXPECT_EQ(dialogs->Requests().back().title, QStringLiteral("Zielordner auswählen..."));
    EXPECT_EQ(dialogs->Requests().back().startFolder, album + QStringLiteral("2017/"));
    EXPECT_TRUE(dialogs->Requests().back().createFolders);
    EXPECT_EQ(form.LabelTargetDir->text(), NativePath(mine));
    EXPECT_EQ(form.LabelTargetInfo->text(),
              QStringLiteral("Ordner enthält direkt 0 Unterordner und 1 Dateien"));
    EXPECT_EQ(form.LabelTargetWarning->text(),
              QStringLiteral("Der Zielordner enthält bereits 1 JPG-Bilder."));
    // Puts the previous media back so other tests see the normal list.
    SetRemovableMedia(std::move(previousMedia));
}

TEST_F(FormCopyPhotosTest, CopyingClosesWithOkAndAStopKeepsWhatIsCopied) {
    WriteSetting(keys::ImportSrc, photos);
    {
        TFormCopyPhotos form;
        form.Activate(album);
        // The first run copies all three photos into an empty 2017/10/24/ with no message box.
        EXPECT_EQ(CopyAndWait(form), QDialog::Accepted);
        EXPECT_EQ(form.TargetDir(), album + QStringLiteral("2017/10/24/"));
        EXPECT_EQ(QDir(form.TargetDir()).entryList(QDir::Files, QDir::Name),
                  (QStringList{QStringLiteral("171024_171952.JPG"), QStringLiteral("171025_171952.JPG"),
                               QStringLiteral("171026_171952.JPG")}));
        EXPECT_TRUE(box->Requests().empty());
    }
    {
        // Abbrechen while the first photo is being copied: the dialog closes with OK after it.
        TFormCopyPhotos form;
        form.Activate(album);
        // The names from the first run are taken, so "b" becomes the suffix for a clashing copy.
        form.Addition->Box()->setEditText(QStringLiteral("b"));
        bool stateWhileCopying = false;
        // Runs directly when a file copy starts and queues the check onto the form. The check then
        // runs from the event loop while that copy is still in progress, then clicks Abbrechen.
        const auto connection = QObject::connect(
            &TFileHandler::Instance(), &TFileHandler::OnFileCopyStart, &TFileHandler::Instance(),
            [&form, &stateWhileCopying] {
                QMetaObject::invokeMethod(
                    &form,
                    [&form, &stateWhileCopying] {
                        stateWhileCopying = form.Copying() && !form.ButtonCopy->isEnabled() &&
                                            !form.ButtonSource->isEnabled() && form.ButtonCancel->isEnabled();
                        form.ButtonCancel->click();
                    },
                    Qt::QueuedConnection);
            },
            Qt::DirectConnection);
        EXPECT_EQ(CopyAndWait(form), QDialog::Accepted);
        // The file handler outlives this form, and the lambda captures the form by reference.
        QObject::disconnect(connection);
        EXPECT_TRUE(stateWhileCopying) << "only Abbrechen is offered while copying";
        // Exactly one extra file, carrying the suffix b, shows that the photo in progress
        // completed and no further one began.
        EXPECT_EQ(QDir(form.TargetDir()).entryList(QDir::Files, QDir::Name),
                  (QStringList{QStringLiteral("171024_171952.JPG"), QStringLiteral("171025_171952.JPG"),
                               QStringLiteral("171026_171952.JPG"), QStringLiteral("171026_171952_b.JPG")}))
            << "the photo in work is finished, no further one is begun";
    }
}
