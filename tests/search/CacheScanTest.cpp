// The fast reading of cache files must give exactly what the INI store gives.
#include "search/CacheScan.h"

#include "common/Errors.h"
#include "common/MsgBoxScripted.h"
#include "search/ExpressionEnvironmentExif.h"
#include "search/ExpressionParser.h"
#include "settings/IniStream.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace lumo;

namespace {

// The reference: the cache read by the INI store, every P_ section evaluated in order.
QStringList ThroughTheStore(const QByteArray& file, TOperand& condition) {
    TScopedScriptedMsgBox quiet;
    TIniStream store;
    store.SetEncoding(TIniEncoding::UTF8);
    store.LoadFromBytes(file);
    return MatchingStoreRecords(store, condition);
}

// What a search gives: the matches, or the error that ended it.
std::string Outcome(const std::function<QStringList()>& search) {
    try {
        return "matches: " + search().join(u'|').toStdString();
    } catch (const ELumoError& e) {
        return "error: " + e.Message().toStdString();
    }
}

} // namespace

TEST(CacheScan, GivesWhatTheIniStoreGives) {
    const QByteArray files[] = {
        "\xEF\xBB\xBF[P_a.jpg]\r\nT=Urlaub\r\nK=Gabi; Rom\r\nR=4\r\n\r\n[P_b.jpg]\r\nK=gabi\r\nR=2\r\n\r\n",
        "[P_a.jpg]\nK='Gabi'\n  k  = Anna\n;Kommentar\nbare Gabi text\nR=\nR=5\n[P_B.jpg]\nT=Gabi\n",
        "[P_a.jpg]\r\nK=x\r\nK=Gabi\r\n[P_c.jpg]\r\nK=K\xC3\xB6ln Gabi\r\n[P_d.jpg]\r\nS=Gabi=K\r\n",
        "[P_x.jpg]\rK=Gabi\rR=3\r[P_y.jpg]\rK=Rom\r",     // lone CRs end lines too
        "[P_b.jpg]\r\nK=Gabi\r\n[P_a.jpg]\r\nK=Gabi\r\n", // unsorted: left to the store
        "[P_a.jpg]\r\nK=Gabi\r\n[p_A.jpg]\r\nK=Gabi\r\n", // the same section twice, ignoring case
        "K=Gabi\r\n[P_a.jpg]\r\nK=Gabi\r\n",              // lines before the first section
        "[P_a.jpg]\r\nK=G\xE4"
        "bi\r\n", // damaged UTF-8
        ";$C\r\n[P_B.jpg]\r\nK=Gabi\r\n[P_a.jpg]\r\nK=Gabi\r\n",
        "[P_a.jpg]\r\nK=Gabi\r\n[Other]\r\nK=Gabi\r\n[P_c.jpg\r\nK=Gabi\r\n",
        "",
        "\xEF\xBB\xBF",
        // names past ASCII: sorted as the store compares them, and not sorted
        "[P_a.jpg]\r\nK=Gabi\r\n[P_a\xC3\xA4.jpg]\r\nK=Gabi\r\n[P_\xC3\x84"
        "b.jpg]\r\nK=Gabi\r\n",
        "[P_\xC3\xA4.jpg]\r\nK=Gabi\r\n[P_b.jpg]\r\nK=Gabi\r\n",
        // U+FEFF starting a name or a value is a character, not a byte order mark
        "[P_\xEF\xBB\xBF"
        "b.jpg]\r\nK=\xEF\xBB\xBFGabi\r\nT=\xEF\xBB\xBF\r\n",
        "[P_a.jpg]\n=''\nx\n", // a first line whose text is empty
        // a pattern from a record that is no regular expression
        "[P_a.jpg]\r\nK=Gabi\r\nT=(\r\nR=2147483647\r\n\r\n[P_b.jpg]\r\nK=Rom\r\n",
        // ...in a file whose sections are not sorted: the store's order decides whose error
        "[P_b.jpg]\r\nK=Gabi\r\nT=(\r\n[P_a.jpg]\r\nK=Gabi\r\nT=[\r\n",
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
        "T = ''",
        "'\r' in __",
        // conditions whose evaluation may fail: the same error on both ways, also when no
        // record holds the text every match needs
        "K.Matches(T) and 'Zorro' in K",
        "K.Matches(T) and 'Gabi' in K",
        "(R * 2) > 1 and 'Zorro' in K",
        "'Zorro' in K and K.Matches(T)",
    };
    int fast = 0;
    for (const char* condition : conditions) {
        TCompiledCondition c = CompileCondition(QString::fromUtf8(condition), PictureSearchEnvironment());
        ASSERT_TRUE(c.root) << condition << ": " << c.error.toStdString();
        for (const QByteArray& file : files) {
            std::optional<QStringList> scanned;
            const std::string fastOutcome = Outcome([&] {
                scanned = MatchingCacheRecords(file, *c.root);
                return scanned.value_or(QStringList());
            });
            if (!scanned && fastOutcome.starts_with("matches"))
                continue; // not in the plain form: the store reads it
            ++fast;
            EXPECT_EQ(fastOutcome, Outcome([&] { return ThroughTheStore(file, *c.root); }))
                << condition << " on " << file.toStdString();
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

// A long file as the program writes it, with values of every length, so that headers, the
// required text and letters past ASCII fall on every place against the blocks the scan
// reads.
TEST(CacheScan, LongFilesGiveWhatTheIniStoreGives) {
    QByteArray file = "\xEF\xBB\xBF";
    for (int i = 0; i < 600; ++i) {
        const QByteArray pad = i % 5 ? QByteArray(i % 37, 'x') : QByteArray("\xC3\xB6").repeated(i % 23);
        file += QStringLiteral("[P_IMG_%1.jpg]\r\n").arg(i, 4, 10, QLatin1Char('0')).toUtf8();
        file += "T=" + pad + (i % 7 == 0 ? "Gabi" : "") + "\r\n";
        file += "K=" + QByteArray(i % 3 ? "Gabi; " : "Anna; ") + QByteArray(i % 11, 'y') + "K\xC3\xB6ln\r\n";
        file += "R=" + QByteArray::number(i % 6) + "\r\nDO=20170523\r\n\r\n";
    }
    const char* conditions[] = {"'Gabi' in K",  "'Gabi' in T",           "'Gabi' in K and R>=3",
                                "'Köln' in __", "'GABI' in (T).ToUpper", "'y' in K",
                                "R = 0"};
    for (const char* condition : conditions) {
        TCompiledCondition c = CompileCondition(QString::fromUtf8(condition), PictureSearchEnvironment());
        ASSERT_TRUE(c.root) << condition;
        const auto scanned = MatchingCacheRecords(file, *c.root);
        ASSERT_TRUE(scanned) << condition;
        const QStringList reference = ThroughTheStore(file, *c.root);
        EXPECT_FALSE(reference.isEmpty()) << condition;
        EXPECT_EQ(*scanned, reference) << condition;
    }
}
