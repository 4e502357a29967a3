// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPixmap>

// The four error pictures of both error dialogs, numbered from 1: critical, exclamation,
// information, question. The desktop's own message box icons, 32 x 32.
namespace ErrorPictures {

constexpr int kFirst = 1;
constexpr int kLast = 4;

// True for the icon types that have a picture.
constexpr bool hasPicture(int iconType)
{
    return iconType >= kFirst && iconType <= kLast;
}

// The picture for 1 to 4; a null pixmap otherwise.
QPixmap picture(int index);

} // namespace ErrorPictures
