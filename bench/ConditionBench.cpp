// One compiled condition evaluated over 100,000 in-memory picture records.
#include "search/ExpressionEnvironmentExif.h"
#include "search/ExpressionParser.h"
#include "search/SectEU.h"
#include "settings/IniSection.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

std::vector<lumo::TIniSection> MakeRecords(int count) {
    static const char* const names[] = {"Gabi", "Anna", "Rom", "Urlaub", "Köln", "Familie", "Berg", "See"};
    std::vector<lumo::TIniSection> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        records[size_t(i)].SetKWSectionLines({
            QStringLiteral("T=Titel %1").arg(i),
            QStringLiteral("A=Fotograf %1").arg(i % 17),
            QStringLiteral("K=%1; %2").arg(QString::fromUtf8(names[i % 8]), QString::fromUtf8(names[(i / 8) % 8])),
            QStringLiteral("S=Betreff %1").arg(i % 101),
            QStringLiteral("R=%1").arg(i % 6),
            QStringLiteral("DO=2017%1").arg(1000 + i % 1231),
            QStringLiteral("TS=01D34DA4B45F5C00"),
        });
    }
    return records;
}

void RunCondition(benchmark::State& state, const QString& condition) {
    const auto records = MakeRecords(100000);
    lumo::TCompiledCondition c = lumo::CompileCondition(condition, lumo::PictureSearchEnvironment());
    if (!c.root) {
        state.SkipWithError(c.error.toStdString().c_str());
        return;
    }
    lumo::TSectEU sect;
    sect.SetName(QStringLiteral("IMG_0001.jpg"));
    int64_t hits = 0;
    for (auto _ : state) {
        for (const auto& r : records) {
            sect.setSection(&r);
            c.root->evaluate(sect);
            hits += c.root->boolValue();
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * int64_t(records.size()));
}

void BM_SubstringAndRating(benchmark::State& state) {
    RunCondition(state, QStringLiteral("'Gabi' in K and R>=3"));
}
BENCHMARK(BM_SubstringAndRating)->Unit(benchmark::kMillisecond);

void BM_UpperCasedConcatenation(benchmark::State& state) {
    RunCondition(state, QStringLiteral("'ROM' in (T & ' ' & S & ' ' & K).ToUpper"));
}
BENCHMARK(BM_UpperCasedConcatenation)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
