// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/PanelState.h"

#include "panel/PanelStateValues.h"
#include "panel/ScreenPlacement.h"
#include "storage/read_write_INI.h"

#include <QList>

namespace PanelState {
namespace {

const QString kSection = QStringLiteral("WINDOWPOSITION");

} // namespace

std::optional<platform::TwipsRect> readGeometry(const QString &ini, const platform::TwipsRect &current)
{
    platform::TwipsRect geometry = current;
    bool taken = false;
    auto restore = [&](const QString &key, double &field, std::optional<double> (*parse)(const QString &)) {
        const std::optional<double> value
            = parse(read_write_INI::read_ini(ini, kSection, key, PanelStateValues::wholeTwips(field)));
        if (!value)
            return;
        field = *value;
        taken = true;
    };
    restore(QStringLiteral("top"), geometry.top, PanelStateValues::edgeValue);
    restore(QStringLiteral("left"), geometry.left, PanelStateValues::edgeValue);
    restore(QStringLiteral("height"), geometry.height, PanelStateValues::sizeValue);
    restore(QStringLiteral("width"), geometry.width, PanelStateValues::sizeValue);
    if (!taken)
        return std::nullopt;
    return geometry;
}

std::optional<bool> readOnFront(const QString &ini)
{
    return PanelStateValues::onFrontValue(
        read_write_INI::read_ini(ini, kSection, QStringLiteral("ONFRONT"), QStringLiteral("False")));
}

platform::TwipsRect geometryToSave(const platform::TwipsRect &now,
                                   const std::optional<StartGeometry> &start,
                                   const std::optional<platform::TwipsRect> &atRest)
{
    if (!start)
        return now;
    const auto &[stored, placed, after] = *start;
    const platform::TwipsRect rest = atRest.value_or(after);
    using ScreenPlacement::valueToSave;
    // A place brought onto the screens is kept; a size fitted to them is not the user's.
    return { valueToSave(now.left, placed.left, after.left, rest.left),
             valueToSave(now.top, placed.top, after.top, rest.top),
             valueToSave(now.width, stored.width, after.width, rest.width),
             valueToSave(now.height, stored.height, after.height, rest.height) };
}

void write(const QString &ini, const platform::TwipsRect &geometry, bool onFront)
{
    QList<ProfileIni::KeyValue> values;
    values.append({ QStringLiteral("top"), PanelStateValues::edgeText(geometry.top) });
    values.append({ QStringLiteral("left"), PanelStateValues::edgeText(geometry.left) });
    if (const std::optional<QString> height = PanelStateValues::sizeText(geometry.height))
        values.append({ QStringLiteral("height"), *height });
    if (const std::optional<QString> width = PanelStateValues::sizeText(geometry.width))
        values.append({ QStringLiteral("width"), *width });
    values.append({ QStringLiteral("ONFRONT"), PanelStateValues::onFrontText(onFront) });
    read_write_INI::write_ini_keys(ini, kSection, values);
}

} // namespace PanelState
