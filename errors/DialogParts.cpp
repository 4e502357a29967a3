// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errors/DialogParts.h"

#include "platform/TwipsLayout.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace DialogParts {
namespace {

// Builds child widgets under the parent handed in and returns a pointer to the finished label,
// text box or gauge, which Qt deletes together with that parent. addLevelGauge() uses addLabel()
// for its two words, then stacks ticks and gauge downwards from one given top, so a dialog moves
// the whole group with a single value. Positions are twips and pass through TwipsLayout.
constexpr double kTickSpacing = 600;
constexpr double kTickHeight = 240;
// Six ticks make five gaps of 600, so 3000 twips cover ten levels and each gap stands for two.
constexpr int kTickCount = 6;

} // namespace

QLabel *addLabel(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPlainTextEdit *addErrorText(QWidget *parent)
{
    auto *text = new QPlainTextEdit(parent);
    text->setObjectName(QStringLiteral("txtError"));
    text->setAccessibleName(QStringLiteral("Error text"));
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setFrameShape(QFrame::NoFrame);
    // Giving the text area the window's own colour makes it blend into the dialog while the text
    // stays selectable.
    QPalette palette = text->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    text->setPalette(palette);
    return text;
}

QProgressBar *addLevelGauge(QWidget *frame, double labelTop)
{
    TwipsLayout::place(addLabel(frame, "Label1", QStringLiteral("leicht")), 120, labelTop, 495, 255);
    TwipsLayout::place(addLabel(frame, "Label2", QStringLiteral("kritisch")), 3000, labelTop, 495, 255);
    // With labelTop 240 the ticks run from 480 to 720, where the gauge begins; they stand at x
    // 240, 840 and so on to 3240, just inside the gauge's right end at 3255.
    const double gaugeTop = labelTop + 2 * kTickHeight;
    for (int index = 0; index < kTickCount; ++index) {
        auto *tick = new QFrame(frame);
        tick->setObjectName(QStringLiteral("Line1"));
        tick->setProperty("index", index);
        tick->setFrameShape(QFrame::VLine);
        tick->setFrameShadow(QFrame::Plain);
        TwipsLayout::placeVerticalLine(tick, 240 + kTickSpacing * index, gaugeTop - kTickHeight, gaugeTop);
    }
    auto *gauge = new QProgressBar(frame);
    gauge->setObjectName(QStringLiteral("pbErrorLevel"));
    // The scale's ends are words beside the gauge: a screen reader gets them with its value.
    gauge->setAccessibleName(QStringLiteral("Error level"));
    gauge->setAccessibleDescription(QStringLiteral("1 leicht to 10 kritisch"));
    gauge->setRange(0, kLevelMax);
    gauge->setTextVisible(false);
    TwipsLayout::place(gauge, 240, gaugeTop, 3015, 255);
    return gauge;
}

} // namespace DialogParts
