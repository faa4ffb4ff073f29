#include "common/ProgramFiles.h"
#include "platform/XdgFileTypes.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// The project installed below a prefix of its own, as `cmake --install` puts it.
class Installed : public ::testing::Test {
protected:
    static inline QTemporaryDir* dir = nullptr;
    static inline QString prefix;
    static inline TProcessResult install;

    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        prefix = dir->filePath(QStringLiteral("usr"));
        install =
            RunProgram(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(LUMO_BUILD_DIR),
                                                 QStringLiteral("--prefix"), prefix});
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override { ASSERT_EQ(install.exitCode, 0) << install.err.toStdString(); }
    static QString P(const char* relative) { return prefix + u'/' + QString::fromUtf8(relative); }
};

} // namespace

TEST_F(Installed, TheProgramsLieInTheirFoldersAndTheCompanionFindsItsHelper) {
    for (const char* program : {"bin/brimlo", "bin/brimlo-tool", "libexec/brimlo/brimlo-metafile"})
        EXPECT_TRUE(QFileInfo(P(program)).isExecutable()) << program;
    EXPECT_FALSE(QFileInfo::exists(P("bin/brimlo-metafile"))) << "a helper, not a command";
    EXPECT_TRUE(QFileInfo::exists(P("share/doc/brimlo/copyright")));

    const auto version = RunProgram(P("bin/brimlo-tool"), {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("Vandor Lumo ")) << version.out.toStdString();

    // A metafile's thumbnail needs the helper, which the installed companion finds in its
    // own helper folder.
    LUMO_REQUIRE_TESTDATA();
    QTemporaryDir pictures;
    CopyInto(pictures.path(), RealFile(QStringLiteral("wmf/libwmf_ant_placeable.wmf")));
    const auto thumbs = RunProgram(P("bin/brimlo-tool"), {QStringLiteral("thumbs"), pictures.path()});
    EXPECT_EQ(thumbs.exitCode, 0) << thumbs.err.toStdString();
    EXPECT_EQ(thumbs.err, QByteArray());
}

TEST_F(Installed, TheDesktopEntryIsValidAndNamesEveryPictureType) {
    const QString entry = P("share/applications/brimlo.desktop");
    ASSERT_TRUE(QFileInfo::exists(entry));
    if (HaveProgram(QStringLiteral("desktop-file-validate"))) {
        const auto r = RunProgram(QStringLiteral("desktop-file-validate"), {entry});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out + r.err, QByteArray()) << "no hints or warnings";
    }
    const QString text = QString::fromUtf8(ReadAll(entry));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=brimlo %f\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=brimlo\n")));
    for (const QString& ext : RegistrableExtensions())
        for (const QString& type : TXdgFileTypes::MediaTypes(ext))
            EXPECT_TRUE(text.contains(u'=' + type + u';') || text.contains(u';' + type + u';'))
                << type.toStdString();
}

TEST_F(Installed, TheIconsComeInEverySizeAndAsSvg) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString png = P("share/icons/hicolor/") + QStringLiteral("%1x%1/apps/brimlo.png").arg(size);
        const QImage image(png);
        ASSERT_FALSE(image.isNull()) << size;
        EXPECT_EQ(image.size(), QSize(size, size));
        EXPECT_TRUE(image.hasAlphaChannel());
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "rounded corners";
        EXPECT_EQ(image.pixelColor(size / 2, size - 1 - size / 8).alpha(), 255) << size;
    }
    EXPECT_TRUE(QSvgRenderer(P("share/icons/hicolor/scalable/apps/brimlo.svg")).isValid());
}

TEST_F(Installed, TheCompanionsManualPageFollowsItsHelp) {
    const QString page = P("share/man/man1/brimlo-tool.1.gz");
    ASSERT_TRUE(QFileInfo::exists(page));
    if (!HaveProgram(QStringLiteral("man")))
        GTEST_SKIP() << "man not installed";
    const auto r = RunProgram(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-E"),
                                                      QStringLiteral("UTF-8"), QStringLiteral("-l"), page});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, QByteArray()) << "no formatting warnings";
    const QString text = QString::fromUtf8(r.out);
    EXPECT_TRUE(text.contains(QStringLiteral("brimlo-tool - Befehlszeilenbegleiter von Vandor Lumo")));
    // Every option and command of the help has its entry.
    const QString help = QString::fromUtf8(RunProgram(P("bin/brimlo-tool"), {QStringLiteral("--help")}).out);
    int entries = 0;
    for (const QString& line : help.split(u'\n')) {
        if (!line.startsWith(QStringLiteral("  ")) || line.startsWith(QStringLiteral("   ")))
            continue;
        const QString word = line.trimmed().section(u' ', 0, 0);
        const QRegularExpression entry(QStringLiteral("\n {7}") + QRegularExpression::escape(word) +
                                       QStringLiteral("[ \n]"));
        EXPECT_TRUE(entry.match(text).hasMatch()) << line.toStdString();
        ++entries;
    }
    EXPECT_GE(entries, 12);
    EXPECT_TRUE(text.contains(QStringLiteral("RÜCKGABEWERT")));
}

TEST_F(Installed, QtsGermanTextsForTheStandardDialogsComeAlong) {
    const QString qm = P("share/brimlo/translations/qtbase_de.qm");
    ASSERT_TRUE(QFileInfo::exists(qm));
    // The program looks there from its installed folder.
    EXPECT_EQ(ProgramDataFile(QStringLiteral("translations/qtbase_de.qm"), P("bin/")), QDir::cleanPath(qm));
    QTranslator translator;
    ASSERT_TRUE(translator.load(qm));
    EXPECT_EQ(translator.translate("QColorDialog", "Select Color"), QStringLiteral("Farbauswahl"));
    EXPECT_EQ(translator.translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

TEST(ProgramFiles, BesideTheExecutableFirstThenTheInstalledFolders) {
    QTemporaryDir dir;
    const QString build = dir.filePath(QStringLiteral("build/bin/"));
    const QString bin = dir.filePath(QStringLiteral("usr/bin/"));
    QDir().mkpath(build);
    QDir().mkpath(bin);
    QDir().mkpath(dir.filePath(QStringLiteral("usr/libexec/brimlo")));
    QDir().mkpath(dir.filePath(QStringLiteral("usr/share/brimlo")));
    WriteAll(build + QStringLiteral("brimlo-metafile"), "x");
    WriteAll(build + QStringLiteral("LabForms.dat"), "x");
    WriteAll(dir.filePath(QStringLiteral("usr/libexec/brimlo/brimlo-metafile")), "x");
    WriteAll(dir.filePath(QStringLiteral("usr/share/brimlo/LabForms.dat")), "x");
    EXPECT_EQ(ProgramHelperFile(QStringLiteral("brimlo-metafile"), build),
              build + QStringLiteral("brimlo-metafile"));
    EXPECT_EQ(ProgramDataFile(QStringLiteral("LabForms.dat"), build), build + QStringLiteral("LabForms.dat"));
    EXPECT_EQ(ProgramHelperFile(QStringLiteral("brimlo-metafile"), bin),
              dir.filePath(QStringLiteral("usr/libexec/brimlo/brimlo-metafile")));
    EXPECT_EQ(ProgramDataFile(QStringLiteral("LabForms.dat"), bin),
              dir.filePath(QStringLiteral("usr/share/brimlo/LabForms.dat")));
    EXPECT_EQ(ProgramDataFile(QStringLiteral("fehlt.dat"), bin), bin + QStringLiteral("fehlt.dat"))
        << "missing everywhere: the place beside the executable";
    EXPECT_EQ(ProgramHelperFile(QStringLiteral("brimlo-metafile"), dir.filePath(QStringLiteral("anderswo/"))),
              dir.filePath(QStringLiteral("anderswo/brimlo-metafile")));
}
