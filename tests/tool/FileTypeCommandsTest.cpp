#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo::test;

TEST(FileTypeCommands, ListsRegistersAndUnregistersInTheUsersFolders) {
    if (!HaveProgram(QStringLiteral("xdg-mime")))
        GTEST_SKIP() << "xdg-mime not installed";
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");
    QTemporaryDir dir;
    TPrivateDesktop desktop(dir.path());
    const QString none =
        QStringLiteral(".jpg nicht registriert\n.jpeg nicht registriert\n.gif nicht registriert\n"
                       ".bmp nicht registriert\n.png nicht registriert\n.emf nicht registriert\n"
                       ".wmf nicht registriert\n");
    auto r = RunProgram(tool, {QStringLiteral("filetypes")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), none);

    r = RunProgram(tool, {QStringLiteral("filetypes"), QStringLiteral("--register"), QStringLiteral(".JPG"),
                          QStringLiteral("png")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral(".jpg registriert\n.png registriert\n"));
    EXPECT_EQ(TPrivateDesktop::DefaultOf(QStringLiteral("image/png")), QStringLiteral("brimlo.desktop"));
    // The desktop entry starts the program beside the companion.
    EXPECT_TRUE(QString::fromUtf8(ReadAll(desktop.data + QStringLiteral("/applications/brimlo.desktop")))
                    .contains(QStringLiteral("Exec=") + BinDir() + QStringLiteral("brimlo %f")));
    r = RunProgram(tool, {QStringLiteral("filetypes"), QStringLiteral("jpeg"), QStringLiteral("gif")});
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral(".jpeg registriert\n.gif nicht registriert\n"));

    r = RunProgram(tool, {QStringLiteral("filetypes"), QStringLiteral("--unregister"), QStringLiteral("jpeg"),
                          QStringLiteral("png")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral(".jpeg nicht registriert\n.png nicht registriert\n"));
    EXPECT_EQ(QString::fromUtf8(RunProgram(tool, {QStringLiteral("filetypes")}).out), none);

    const struct {
        QStringList args;
        const char* message;
    } wrong[] = {
        {{QStringLiteral("tif")}, "Unbekannte Endung: tif"},
        {{QStringLiteral("--register")}, "Mindestens eine Endung erwartet."},
        {{QStringLiteral("--register"), QStringLiteral("--unregister"), QStringLiteral("jpg")},
         "Nur eines von --register und --unregister."},
    };
    for (const auto& w : wrong) {
        r = RunProgram(tool, QStringList{QStringLiteral("filetypes")} + w.args);
        EXPECT_EQ(r.exitCode, 2) << w.message;
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(w.message))) << r.err.toStdString();
    }
    EXPECT_TRUE(desktop.MimeApps().indexOf(QStringLiteral("brimlo")) < 0) << desktop.MimeApps().toStdString();
}
