#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumo::test;

TEST(SearchCommands, EvalPrintsTheCanonicalTextAndTheResult) {
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");
    auto r = RunProgram(tool, {QStringLiteral("eval"), QStringLiteral("'Gabi' in K and R>=3"), QStringLiteral("K=Urlaub; Gabi"),
                               QStringLiteral("R=4")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("\"Gabi\" in K and R>=3\ntrue\n"));
    r = RunProgram(tool, {QStringLiteral("eval"), QStringLiteral("F = 'x.jpg'"), QStringLiteral("--name"), QStringLiteral("/a/x.jpg")});
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("F=\"x.jpg\"\ntrue\n")) << "F is the file-name part of the name";
    r = RunProgram(tool, {QStringLiteral("eval"), QStringLiteral("1+2+3 = 6")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(QString::fromUtf8(r.err), QStringLiteral("überflüssige Zeichen!\nnach\n1+2\n\n"));
    r = RunProgram(tool, {QStringLiteral("eval"), QStringLiteral("R>=3 and K"), QStringLiteral("R=5")});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(QString::fromUtf8(r.err).trimmed(), QStringLiteral("String kann keinen logischen Wert liefern"));
}
