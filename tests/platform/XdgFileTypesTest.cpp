#include "platform/XdgFileTypes.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

class XdgFileTypes : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TPrivateDesktop desktop{dir.path()};
    QString config = desktop.config;
    QString data = desktop.data;
    QString system = desktop.system;
    QString program = dir.filePath(QStringLiteral("bin/brimlo"));
    TXdgFileTypes types{QStringLiteral("brimlo.desktop"), program};

    void SetUp() override {
        if (!HaveProgram(QStringLiteral("xdg-mime")))
            GTEST_SKIP() << "xdg-mime not installed";
        QDir().mkpath(dir.filePath(QStringLiteral("bin")));
        WriteAll(program, "#!/bin/sh\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString MimeApps() const { return desktop.MimeApps(); }
    static QString DefaultOf(const char* type) {
        return TPrivateDesktop::DefaultOf(QString::fromLatin1(type));
    }
};

} // namespace

TEST_F(XdgFileTypes, CheckQueryAndUncheckInTheUsersOwnFolders) {
    for (const char* ext : {"jpg", "jpeg", "gif", "bmp", "png", "emf", "wmf"})
        EXPECT_FALSE(types.IsRegistered(QString::fromLatin1(ext))) << ext;

    ASSERT_TRUE(types.Register(QStringLiteral("jpg")));
    EXPECT_TRUE(types.IsRegistered(QStringLiteral("jpg")));
    EXPECT_TRUE(types.IsRegistered(QStringLiteral("jpeg"))) << "one type, both extensions";
    EXPECT_FALSE(types.IsRegistered(QStringLiteral("png")));
    EXPECT_EQ(DefaultOf("image/jpeg"), QStringLiteral("brimlo.desktop"));
    EXPECT_TRUE(MimeApps().contains(QStringLiteral("image/jpeg=brimlo.desktop"))) << MimeApps().toStdString();
    // The program is not installed here: an entry of the user's own starts it.
    const QString entry = QString::fromUtf8(ReadAll(data + QStringLiteral("/applications/brimlo.desktop")));
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=") + program + QStringLiteral(" %f")))
        << entry.toStdString();

    ASSERT_TRUE(types.Register(QStringLiteral("wmf")));
    EXPECT_TRUE(types.IsRegistered(QStringLiteral("wmf")));
    EXPECT_FALSE(types.IsRegistered(QStringLiteral("emf")));

    ASSERT_TRUE(types.Unregister(QStringLiteral("jpg")));
    EXPECT_FALSE(types.IsRegistered(QStringLiteral("jpg")));
    EXPECT_FALSE(types.IsRegistered(QStringLiteral("jpeg")));
    EXPECT_EQ(DefaultOf("image/jpeg"), QStringLiteral("other.desktop")) << "the desktop's choice before";
    EXPECT_TRUE(MimeApps().contains(QStringLiteral("image/jpeg=other.desktop;\n")))
        << MimeApps().toStdString();
    EXPECT_FALSE(MimeApps().contains(QStringLiteral("jpeg=brimlo"))) << MimeApps().toStdString();
    EXPECT_TRUE(types.IsRegistered(QStringLiteral("wmf"))) << "another type stays";
}

TEST_F(XdgFileTypes, CheckingReplacesTheUsersChoiceAndUncheckingLeavesTheRestOfTheList) {
    QDir().mkpath(config);
    WriteAll(config + QStringLiteral("/mimeapps.list"), "[Default Applications]\n"
                                                        "image/jpeg=other.desktop\n"
                                                        "image/png=other.desktop\n"
                                                        "\n"
                                                        "[Added Associations]\n"
                                                        "image/jpeg=brimlo.desktop;other.desktop;\n");
    ASSERT_TRUE(types.Register(QStringLiteral("jpg")));
    EXPECT_TRUE(types.IsRegistered(QStringLiteral("jpg")));
    EXPECT_EQ(DefaultOf("image/jpeg"), QStringLiteral("brimlo.desktop"));
    EXPECT_TRUE(MimeApps().contains(QStringLiteral("image/jpeg=brimlo.desktop;other.desktop;\n")))
        << "the former choice is kept behind ours\n"
        << MimeApps().toStdString();
    ASSERT_TRUE(types.Register(QStringLiteral("jpg")));
    EXPECT_TRUE(MimeApps().contains(QStringLiteral("image/jpeg=brimlo.desktop;other.desktop;\n")))
        << "registering again keeps it\n"
        << MimeApps().toStdString();

    ASSERT_TRUE(types.Unregister(QStringLiteral("jpg")));
    EXPECT_FALSE(types.IsRegistered(QStringLiteral("jpg")));
    EXPECT_EQ(DefaultOf("image/jpeg"), QStringLiteral("other.desktop"));
    const QString after = MimeApps();
    EXPECT_TRUE(after.contains(QStringLiteral("[Default Applications]\nimage/jpeg=other.desktop;\n")))
        << "the former choice is the default again\n"
        << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("image/png=other.desktop\n")) &&
                after.endsWith(QStringLiteral("[Added Associations]\n"
                                              "image/jpeg=brimlo.desktop;other.desktop;\n")))
        << "other lines stay as they were\n"
        << after.toStdString();
}

TEST_F(XdgFileTypes, AnInstalledEntryIsUsedAsItIs) {
    const QString installed = system + QStringLiteral("/applications/brimlo.desktop");
    WriteAll(installed, "[Desktop Entry]\nType=Application\nName=Vandor Lumo\nExec=" + program.toUtf8() +
                            " %f\nMimeType=image/png;\n");
    EXPECT_EQ(types.FindDesktopEntry(), installed);
    ASSERT_TRUE(types.Register(QStringLiteral("png")));
    EXPECT_TRUE(types.IsRegistered(QStringLiteral("png")));
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/applications/brimlo.desktop")));
}

TEST(XdgFileTypesText, UncheckingRemovesOnlyOurEntryOfTheDefaults) {
    const QStringList jpeg{QStringLiteral("image/jpeg"), QStringLiteral("image/pjpeg")};
    const struct {
        const char* what;
        QByteArray before, after;
    } cases[] = {
        {"our line goes", "[Default Applications]\nimage/jpeg=brimlo.desktop\nimage/png=x.desktop\n",
         "[Default Applications]\nimage/png=x.desktop\n"},
        {"an alias goes too", "[Default Applications]\nimage/pjpeg=brimlo.desktop;\n",
         "[Default Applications]\n"},
        {"others in the list stay", "[Default Applications]\nimage/jpeg=brimlo.desktop;x.desktop;\n",
         "[Default Applications]\nimage/jpeg=x.desktop;\n"},
        {"another program's default stays", "[Default Applications]\nimage/jpeg=x.desktop\n",
         "[Default Applications]\nimage/jpeg=x.desktop\n"},
        {"another type stays", "[Default Applications]\nimage/png=brimlo.desktop\n",
         "[Default Applications]\nimage/png=brimlo.desktop\n"},
        {"other sections stay", "[Added Associations]\nimage/jpeg=brimlo.desktop;\n",
         "[Added Associations]\nimage/jpeg=brimlo.desktop;\n"},
        {"a similar name stays", "[Default Applications]\nimage/jpeg=brimlo.desktop.old\n",
         "[Default Applications]\nimage/jpeg=brimlo.desktop.old\n"},
        {"comments and blank lines stay",
         "# mine\n[Default Applications]\n\nimage/jpeg=brimlo.desktop\n# end\n",
         "# mine\n[Default Applications]\n\n# end\n"},
        {"no final line break", "[Default Applications]\nimage/gif=a.desktop\nimage/jpeg=brimlo.desktop",
         "[Default Applications]\nimage/gif=a.desktop"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TXdgFileTypes::WithoutDefault(c.before, QStringLiteral("brimlo.desktop"), jpeg), c.after)
            << c.what;
}

TEST(XdgFileTypesText, TheFormerDefaultIsKeptBehindOurs) {
    const QHash<QString, QStringList> previous{
        {QStringLiteral("image/jpeg"), {QStringLiteral("x.desktop")}},
        {QStringLiteral("image/pjpeg"), {QStringLiteral("y.desktop"), QStringLiteral("x.desktop")}}};
    const struct {
        const char* what;
        QByteArray before, after;
    } cases[] = {
        {"behind ours", "[Default Applications]\nimage/jpeg=brimlo.desktop\n",
         "[Default Applications]\nimage/jpeg=brimlo.desktop;x.desktop;\n"},
        {"each type its own",
         "[Default Applications]\nimage/pjpeg=brimlo.desktop;\nimage/jpeg=brimlo.desktop\n",
         "[Default Applications]\nimage/pjpeg=brimlo.desktop;y.desktop;x.desktop;\n"
         "image/jpeg=brimlo.desktop;x.desktop;\n"},
        {"a line naming another first stays",
         "[Default Applications]\nimage/jpeg=z.desktop;brimlo.desktop;\n",
         "[Default Applications]\nimage/jpeg=z.desktop;brimlo.desktop;\n"},
        {"a type without a former default stays", "[Default Applications]\nimage/png=brimlo.desktop\n",
         "[Default Applications]\nimage/png=brimlo.desktop\n"},
        {"other sections stay", "[Added Associations]\nimage/jpeg=brimlo.desktop\n",
         "[Added Associations]\nimage/jpeg=brimlo.desktop\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TXdgFileTypes::WithPreviousDefaults(c.before, QStringLiteral("brimlo.desktop"), previous),
                  c.after)
            << c.what;
    EXPECT_EQ(TXdgFileTypes::OtherDefaults(
                  "[Default Applications]\nimage/jpeg=a.desktop;brimlo.desktop;b.desktop;a.desktop\n",
                  QStringLiteral("brimlo.desktop"), QStringLiteral("image/jpeg")),
              (QStringList{"a.desktop", "b.desktop"}));
    EXPECT_TRUE(TXdgFileTypes::OtherDefaults("[Added Associations]\nimage/jpeg=a.desktop\n",
                                             QStringLiteral("brimlo.desktop"), QStringLiteral("image/jpeg"))
                    .isEmpty());
}

TEST(XdgFileTypesText, TheUsersListNamesTheDefault) {
    const struct {
        const char* what;
        QByteArray list;
        bool names;
    } cases[] = {
        {"the default", "[Default Applications]\nimage/jpeg=brimlo.desktop\n", true},
        {"among several", "[Default Applications]\nimage/jpeg=x.desktop;brimlo.desktop;\n", true},
        {"another program", "[Default Applications]\nimage/jpeg=x.desktop\n", false},
        {"another type", "[Default Applications]\nimage/png=brimlo.desktop\n", false},
        {"an alias is another key", "[Default Applications]\nimage/pjpeg=brimlo.desktop\n", false},
        {"only associated", "[Added Associations]\nimage/jpeg=brimlo.desktop;\n", false},
        {"after another section",
         "[Default Applications]\n[Removed Associations]\nimage/jpeg=brimlo.desktop\n", false},
        {"a similar name", "[Default Applications]\nimage/jpeg=brimlo.desktop.old\n", false},
        {"empty", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TXdgFileTypes::NamesDefault(c.list, QStringLiteral("brimlo.desktop"),
                                              QStringLiteral("image/jpeg")),
                  c.names)
            << c.what;
}

TEST_F(XdgFileTypes, TheDesktopsOwnPickIsNoChoiceOfTheUser) {
    // The program installed and first among those that open the type: the desktop picks it
    // without anyone choosing it, and nothing can take that back.
    WriteAll(system + QStringLiteral("/applications/brimlo.desktop"),
             "[Desktop Entry]\nType=Application\nName=Vandor Lumo\nExec=" + program.toUtf8() +
                 " %f\nMimeType=image/jpeg;\n");
    WriteAll(system + QStringLiteral("/applications/mimeinfo.cache"),
             "[MIME Cache]\nimage/jpeg=brimlo.desktop;other.desktop;\n");
    ASSERT_EQ(DefaultOf("image/jpeg"), QStringLiteral("brimlo.desktop"));
    EXPECT_FALSE(types.IsRegistered(QStringLiteral("jpg")));
    ASSERT_TRUE(types.Register(QStringLiteral("jpg")));
    EXPECT_TRUE(types.IsRegistered(QStringLiteral("jpg")));
    ASSERT_TRUE(types.Unregister(QStringLiteral("jpg")));
    EXPECT_FALSE(types.IsRegistered(QStringLiteral("jpg")));
}

TEST(XdgFileTypesText, TheUsersEntryStartsTheProgramWithThePicture) {
    const struct {
        QString program;
        QString exec;
    } cases[] = {
        {QStringLiteral("/opt/lumo/bin/brimlo"), QStringLiteral("Exec=/opt/lumo/bin/brimlo %f\n")},
        {QStringLiteral("/home/a b/brimlo"), QStringLiteral("Exec=\"/home/a b/brimlo\" %f\n")},
        {QStringLiteral("/x/100%/brimlo"), QStringLiteral("Exec=/x/100%%/brimlo %f\n")},
        {QStringLiteral("/x/$a\"b/brimlo"), QStringLiteral("Exec=\"/x/\\\\$a\\\\\"b/brimlo\" %f\n")},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QByteArray entry = TXdgFileTypes::UserDesktopEntry(c.program);
        EXPECT_TRUE(QString::fromUtf8(entry).contains(c.exec)) << entry.toStdString();
        if (HaveProgram(QStringLiteral("desktop-file-validate"))) {
            const QString file = dir.filePath(QStringLiteral("brimlo.desktop"));
            WriteAll(file, entry);
            const auto r = RunProgram(QStringLiteral("desktop-file-validate"), {file});
            EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        }
    }
    for (const char* ext : {"jpg", "gif", "bmp", "png", "emf", "wmf"})
        for (const QString& type : TXdgFileTypes::MediaTypes(QString::fromLatin1(ext)))
            EXPECT_TRUE(QString::fromUtf8(TXdgFileTypes::UserDesktopEntry(QStringLiteral("/p")))
                            .contains(type + u';'))
                << ext;
}
