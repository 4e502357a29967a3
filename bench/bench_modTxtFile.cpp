// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/modTxtFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// ReadTxtFile against the least any reader must do: read the bytes and decode them once.
// Goals: within 2x of that baseline, and linear in the file's size.
//
// Each case runs twice. With reused memory the figures show the work of reading. With fresh
// memory every buffer comes straight from the system, as in a program that reads a file once;
// the page faults this costs are the same for both contenders but can dwarf the rest on a
// virtual machine.

namespace {

constexpr qint64 kMiB = 1024 * 1024;

enum Memory : int64_t { Reused = 0, Fresh = 1 };
enum LineEnd : int64_t { CrLf = 0, LoneCr = 1 };

void useMemory(int64_t memory)
{
#if defined(__GLIBC__)
    // A fixed threshold also stops glibc from moving it, which would make 10 MiB reuse its
    // buffers and 100 MiB not.
    const int threshold = memory == Fresh ? 64 * 1024 : 1024 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, threshold);
    mallopt(M_TRIM_THRESHOLD, threshold);
#else
    (void)memory;
#endif
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Lines of varying length, `mebibytes` long, made once per run.
QString textFile(qint64 mebibytes, int64_t lineEnd)
{
    static std::map<std::pair<qint64, int64_t>, QString> made;
    const auto key = std::make_pair(mebibytes, lineEnd);
    if (const auto found = made.find(key); found != made.end())
        return found->second;

    const QString path = folder().filePath(QStringLiteral("text-%1MiB-%2.txt").arg(mebibytes).arg(lineEnd));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    const QByteArray end = lineEnd == CrLf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
    QByteArray chunk;
    for (int line = 0; chunk.size() < kMiB; ++line) {
        chunk += "Line " + QByteArray::number(line) + ": the panel keeps what the clipboard held";
        chunk += QByteArray(line % 40, '.');
        chunk += end;
    }
    chunk.truncate(kMiB - end.size());
    chunk += end;
    for (qint64 i = 0; i < mebibytes; ++i) {
        if (file.write(chunk) != chunk.size())
            std::abort();
    }
    file.close();
    made.emplace(key, path);
    return path;
}

void readTxtFile(benchmark::State &state)
{
    const QString path = textFile(state.range(0), state.range(2));
    useMemory(state.range(1));
    for (auto _ : state) {
        QString text = modTxtFile::ReadTxtFile(path);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * kMiB);
}

void readAndDecodeBaseline(benchmark::State &state)
{
    const QString path = textFile(state.range(0), state.range(2));
    useMemory(state.range(1));
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        QString text = QString::fromUtf8(file.readAll());
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * kMiB);
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgNames({ "MiB", "fresh", "loneCr" });
    for (int64_t memory : { Reused, Fresh }) {
        for (int64_t mebibytes : { 10, 100 })
            benchmark->Args({ mebibytes, memory, CrLf });
    }
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

void sizesWithLoneCr(benchmark::internal::Benchmark *benchmark)
{
    sizes(benchmark);
    for (int64_t mebibytes : { 10, 100 })
        benchmark->Args({ mebibytes, Reused, LoneCr });
}

} // namespace

BENCHMARK(readAndDecodeBaseline)->Apply(sizes);
BENCHMARK(readTxtFile)->Apply(sizesWithLoneCr);

BENCHMARK_MAIN();
