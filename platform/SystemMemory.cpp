// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SystemMemory.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace platform {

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
    if (!available)
        return std::nullopt;
    return *available + swapFree;
#else
    return std::nullopt;
#endif
}

} // namespace platform
