// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace platform {
namespace {

constexpr int kOpened = 42;

std::function<bool(const QString &)> &opener()
{
    static std::function<bool(const QString &)> installed;
    return installed;
}

QUrl toUrl(const QString &address)
{
    // The scheme is matched without regard to case ("MailTo:"), but only web and mail addresses
    // are handed on: anything else could start a program.
    QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto")) {
        url.setScheme(scheme);
        return url;
    }
    return {};
}

} // namespace

void setShellOpener(std::function<bool(const QString &)> newOpener)
{
    opener() = std::move(newOpener);
}

int shellOpen(const QString &address)
{
    const QUrl url = toUrl(address);
    if (!url.isValid() || url.isEmpty())
        return 0;
    const bool opened = opener() ? opener()(url.toString()) : QDesktopServices::openUrl(url);
    return opened ? kOpened : 0;
}

} // namespace platform
