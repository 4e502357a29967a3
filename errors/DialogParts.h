// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

// Pieces the error dialog and the configuration dialog share, built in one place so that both
// look and behave alike.
namespace DialogParts {

// The highest level the gauge shows.
constexpr int kLevelMax = 10;

QLabel *addLabel(QWidget *parent, const char *name, const QString &caption);

// The multi-line error text `txtError`: vertical scroll bar, no border, the window's colour.
QPlainTextEdit *addErrorText(QWidget *parent);

// The level gauge in the "Error-Grad" frame: "leicht" and "kritisch" at `labelTop`, six ticks
// below them and the gauge `pbErrorLevel` (0 to 10) under the ticks. All values in twips.
QProgressBar *addLevelGauge(QWidget *frame, double labelTop);

} // namespace DialogParts
