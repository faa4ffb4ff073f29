#include "common/ProgramInfo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumo::test;

TEST(ToolBasics, VersionHelpAndUsageErrors) {
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");
    if (BinDir().isEmpty())
        GTEST_SKIP() << "program not built";
    auto r = RunProgram(tool, {QStringLiteral("--version")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), QStringLiteral("Vandor Lumo ") + lumo::BuiltVersionText());

    r = RunProgram(tool, {QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("Aufruf: brimlo-tool")));

    r = RunProgram(tool, {});
    EXPECT_EQ(r.exitCode, 2);
    r = RunProgram(tool, {QStringLiteral("frobnicate")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("Unbekannter Befehl: frobnicate")));
}
