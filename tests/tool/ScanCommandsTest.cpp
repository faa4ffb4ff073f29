#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo::test;

namespace {

// The companion with SANE's "test" backend alone (never real hardware).
struct TScanTool {
    QTemporaryDir config;
    TScopedEnv env{"SANE_CONFIG_DIR", config.path().toUtf8()};
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");

    TScanTool() {
        WriteAll(config.path() + QStringLiteral("/dll.conf"), "test\n");
        WriteAll(config.path() + QStringLiteral("/test.conf"),
                 "number_of_devices 2\nmode Color\nresolution 50\ntest-picture \"Color pattern\"\n"
                 "br_x 40.0\nbr_y 20.0\n");
    }
    TProcessResult Run(const QStringList& args) const { return RunProgram(tool, QStringList{"scan"} + args); }
};

} // namespace

TEST(ScanTool, ListsTheDevices) {
    TScanTool t;
    const TProcessResult r = t.Run({"--list"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "test:0\tNoname frontend-tester\ntest:1\tNoname frontend-tester\n");
}

TEST(ScanTool, ScansIntoTheFolderNamedByTheDate) {
    TScanTool t;
    QTemporaryDir folder;
    const QString dir = folder.path();
    TProcessResult r = t.Run({"--device", "test:1", "--date", "2017-10-25", dir});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, (QDir::toNativeSeparators(dir + "/20171025.jpg") + '\n').toUtf8());
    r = t.Run({"--date", "2017-10-25", dir});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, (QDir::toNativeSeparators(dir + "/20171025_00.jpg") + '\n').toUtf8());
    // 40 x 20 mm at 50 dpi.
    EXPECT_EQ(QImageReader(dir + "/20171025.jpg").size(), QSize(78, 39));
    if (HaveProgram("exiftool")) {
        const auto tags = ExifToolRead({dir + "/20171025.jpg"}, {"Model", "DateTimeOriginal"});
        ASSERT_EQ(tags.size(), 1);
        EXPECT_EQ(tags[0].value("Model").toString(), "Noname frontend-tester");
        EXPECT_EQ(tags[0].value("DateTimeOriginal").toString(), "2017:10:25 00:00:00");
    }
}

TEST(ScanTool, FailuresAndWrongUse) {
    TScanTool t;
    QTemporaryDir folder;
    const struct {
        const char* name;
        QStringList args;
        int exitCode;
        const char* error;
    } cases[] = {
        {"no folder", {}, 2, "Genau ein Zielordner erwartet."},
        {"bad date",
         {"--date", "25.10.2017", folder.path()},
         2,
         "--date erwartet ein Datum der Form JJJJ-MM-TT."},
        {"missing folder", {folder.path() + "/fehlt"}, 1, "Den Ordner"},
        {"unknown device", {"--device", "test:9", folder.path()}, 1, "Twain: No Data Source"},
    };
    for (const auto& k : cases) {
        const TProcessResult r = t.Run(k.args);
        EXPECT_EQ(r.exitCode, k.exitCode) << k.name;
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(k.error)))
            << k.name << ": " << r.err.toStdString();
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}
