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
#endif

namespace platform {

#if defined(Q_OS_LINUX)
namespace {

// A "Key:   value kB" line of a /proc file, in bytes.
std::optional<qint64> procValue(const QByteArray &contents, const QByteArray &key)
{
    for (const QByteArray &line : contents.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 2 && fields.at(0) == key)
            return fields.at(1).toLongLong() * 1024;
    }
    return std::nullopt;
}

QByteArray procFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What an address-space limit (ulimit -v, prlimit --as) leaves this process: beyond it an
// allocation fails however much memory the system has.
std::optional<qint64> addressSpaceLeft()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    const std::optional<qint64> used = procValue(procFile(QStringLiteral("/proc/self/status")), "VmSize:");
    if (!used)
        return std::nullopt;
    return std::max<qint64>(0, qint64(limit.rlim_cur) - *used);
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
    const QByteArray meminfo = procFile(QStringLiteral("/proc/meminfo"));
    std::optional<qint64> available = procValue(meminfo, "MemAvailable:");
    const std::optional<qint64> left = addressSpaceLeft();
    if (!available)
        return left;
    *available += procValue(meminfo, "SwapFree:").value_or(0);
    return left ? std::min(*available, *left) : available;
#else
    return std::nullopt;
#endif
}

} // namespace platform
