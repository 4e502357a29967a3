// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/PanelStateValues.h"

#include <cmath>

namespace PanelStateValues {
namespace {

// Far beyond any screen, yet small enough that the pixel value of a geometry fits an int.
constexpr double kLargestGeometry = 1.0e8;
// Less than one pixel (15 twips at 96 DPI, fewer on a denser screen): a window of that size shows
// nothing, and kept, it would be stored again at every end.
constexpr double kSmallestSize = 15;

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

QString wholeTwips(double twips)
{
    return QString::number(static_cast<qint64>(std::nearbyint(twips)));
}

std::optional<double> edgeValue(const QString &text)
{
    const std::optional<double> value = number(text);
    if (!value || std::abs(*value) > kLargestGeometry)
        return std::nullopt;
    return value;
}

std::optional<double> sizeValue(const QString &text)
{
    const std::optional<double> value = number(text);
    if (!value || *value < kSmallestSize || *value > kLargestGeometry)
        return std::nullopt;
    return value;
}

std::optional<bool> onFrontValue(const QString &text)
{
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<double> value = number(word);
    if (!value)
        return std::nullopt;
    return *value != 0;
}

QString edgeText(double twips)
{
    if (!(twips > 0))
        return QStringLiteral("0");
    return wholeTwips(twips);
}

std::optional<QString> sizeText(double twips)
{
    if (!(twips >= kSmallestSize))
        return std::nullopt;
    return wholeTwips(twips);
}

QString onFrontText(bool onFront)
{
    return onFront ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace PanelStateValues
