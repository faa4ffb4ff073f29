// The fast reading of cache files must give exactly what the INI store gives.
#include "common/MsgBoxScripted.h"
#include "search/CacheScan.h"
#include "search/ExpressionEnvironmentExif.h"
#include "search/ExpressionParser.h"
#include "search/SectEU.h"
#include "settings/Ini.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace lumo;

namespace {

// The reference: the cache read by the INI store, every P_ section evaluated in order.
QStringList ThroughTheStore(const QByteArray& file, TOperand& condition) {
    TScopedScriptedMsgBox quiet;
    TIniStream store;
    store.SetEncoding(TIniEncoding::UTF8);
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    store.LoadFromStream(buffer);
    QStringList names;
    TSectEU sect;
    for (int i = 0; i < store.Count(); ++i) {
        const QString& section = store.getSectionNames(i);
        if (!section.startsWith(QLatin1String("P_")))
            continue;
        sect.SetName(section.mid(2));
        sect.setSection(&store.getsections(i));
        condition.evaluate(sect);
        if (condition.boolValue())
            names << section.mid(2);
    }
    return names;
}

} // namespace

TEST(CacheScan, GivesWhatTheIniStoreGives) {
    const QByteArray files[] = {
        "\xEF\xBB\xBF[P_a.jpg]\r\nT=Urlaub\r\nK=Gabi; Rom\r\nR=4\r\n\r\n[P_b.jpg]\r\nK=gabi\r\nR=2\r\n\r\n",
        "[P_a.jpg]\nK='Gabi'\n  k  = Anna\n;Kommentar\nbare Gabi text\nR=\nR=5\n[P_B.jpg]\nT=Gabi\n",
        "[P_a.jpg]\r\nK=x\r\nK=Gabi\r\n[P_c.jpg]\r\nK=K\xC3\xB6ln Gabi\r\n[P_d.jpg]\r\nS=Gabi=K\r\n",
        "[P_x.jpg]\rK=Gabi\rR=3\r[P_y.jpg]\rK=Rom\r", // lone CRs end lines too
        "[P_b.jpg]\r\nK=Gabi\r\n[P_a.jpg]\r\nK=Gabi\r\n", // unsorted: left to the store
        "[P_a.jpg]\r\nK=Gabi\r\n[p_A.jpg]\r\nK=Gabi\r\n", // the same section twice, ignoring case
        "K=Gabi\r\n[P_a.jpg]\r\nK=Gabi\r\n", // lines before the first section
        "[P_a.jpg]\r\nK=G\xE4" "bi\r\n", // damaged UTF-8
        ";$C\r\n[P_B.jpg]\r\nK=Gabi\r\n[P_a.jpg]\r\nK=Gabi\r\n",
        "[P_a.jpg]\r\nK=Gabi\r\n[Other]\r\nK=Gabi\r\n[P_c.jpg\r\nK=Gabi\r\n",
        "",
        "\xEF\xBB\xBF",
        // names past ASCII: sorted as the store compares them, and not sorted
        "[P_a.jpg]\r\nK=Gabi\r\n[P_a\xC3\xA4.jpg]\r\nK=Gabi\r\n[P_\xC3\x84" "b.jpg]\r\nK=Gabi\r\n",
        "[P_\xC3\xA4.jpg]\r\nK=Gabi\r\n[P_b.jpg]\r\nK=Gabi\r\n",
    };
    const char* conditions[] = {
        "'Gabi' in K",
        "'Gabi' in K and R>=3",
        "'GABI' in (K).ToUpper",
        "'Gabi' in __",
        "'K=Gabi' in __",
        "'Gabi' in _K or 'Gabi' in T",
        "not 'Gabi' in K",
        "'Gabi' in K and not R=5",
        "F = 'a.jpg' or _ = 'B.jpg'",
        "K = ''",
        "'=K' in S",
        "'Köln' in K",
        "R > 1",
    };
    int fast = 0;
    for (const char* condition : conditions) {
        TCompiledCondition c = CompileCondition(QString::fromUtf8(condition), PictureSearchEnvironment());
        ASSERT_TRUE(c.root) << condition << ": " << c.error.toStdString();
        for (const QByteArray& file : files) {
            const auto scanned = MatchingCacheRecords(file, *c.root);
            if (!scanned)
                continue;
            ++fast;
            EXPECT_EQ(*scanned, ThroughTheStore(file, *c.root)) << condition << " on " << file.toStdString();
        }
    }
    EXPECT_GT(fast, 60) << "most files take the fast way";
    TCompiledCondition c = CompileCondition(QStringLiteral("'Gabi' in K"), PictureSearchEnvironment());
    EXPECT_FALSE(MatchingCacheRecords(files[4], *c.root)) << "unsorted sections";
    EXPECT_FALSE(MatchingCacheRecords(files[5], *c.root)) << "a section twice";
    EXPECT_FALSE(MatchingCacheRecords(files[6], *c.root)) << "lines outside sections";
    EXPECT_FALSE(MatchingCacheRecords(files[7], *c.root)) << "damaged UTF-8";
    EXPECT_FALSE(MatchingCacheRecords(files[8], *c.root)) << "case-sensitive names";
}
