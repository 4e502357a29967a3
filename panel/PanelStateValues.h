// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

// The values of the panel's settings file: whole twips as plain integers and the pin state
// as "True" or "False".
namespace PanelStateValues {

// A stored top or left; empty when the text is no usable number.
std::optional<double> edgeValue(const QString &text);

// A stored height or width; empty when the text is no usable number or a size that shows nothing
// (less than a pixel), which counts as missing.
std::optional<double> sizeValue(const QString &text);

// A stored pin state: "True" and "False" in any letter case, or a number (true when not 0);
// empty for anything else.
std::optional<bool> onFrontValue(const QString &text);

// Whole twips as a plain integer, halves to even.
QString wholeTwips(double twips);

// A top or left to store: the whole twips, "0" when the value is 0 or less.
QString edgeText(double twips);

// A height or width to store: the whole twips; empty when the window shows nothing at that size
// (less than a pixel; not stored).
std::optional<QString> sizeText(double twips);

QString onFrontText(bool onFront);

} // namespace PanelStateValues
