// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SystemMemory.h"

#include <QFile>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef Q_OS_LINUX
namespace {

// A limit on the process's address space (ulimit -v) ends its allocations long before the
// machine's memory runs out: what is left below it, where there is one.
std::optional<qint64> addressSpaceLeft()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const qint64 pages = statm.readLine().split(' ').value(0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const qint64 used = pages * ::sysconf(_SC_PAGESIZE);
    return std::max<qint64>(0, qint64(limit.rlim_cur) - used);
}

} // namespace
#endif

std::optional<qint64> availableMemory()
{
#if defined(Q_OS_WIN)
    MEMORYSTATUSEX status {};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        return std::nullopt;
    return qint64(status.ullAvailPhys);
#elif defined(Q_OS_LINUX)
    // MemAvailable is the kernel's own estimate of what can be had without swapping; free swap
    // comes on top.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<qint64> available;
    qint64 swapFree = 0;
    for (const QByteArray &line : meminfo.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        const qint64 kib = fields.at(1).toLongLong();
        if (fields.at(0) == "MemAvailable:")
            available = kib * 1024;
        else if (fields.at(0) == "SwapFree:")
            swapFree = kib * 1024;
    }
    const std::optional<qint64> left = addressSpaceLeft();
    if (!available)
        return left;
    return left ? std::min(*available + swapFree, *left) : *available + swapFree;
#else
    return std::nullopt;
#endif
}

} // namespace platform
