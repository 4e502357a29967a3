// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errors/ErrorPictures.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace ErrorPictures {

// Turns a picture number into a pixmap drawn by the application's current style.
QPixmap picture(int index)
{
    // The order is the numbering: 1 picks the first entry, 4 the last.
    static constexpr QStyle::StandardPixmap kIcons[] = {
        QStyle::SP_MessageBoxCritical,
        QStyle::SP_MessageBoxWarning,
        QStyle::SP_MessageBoxInformation,
        QStyle::SP_MessageBoxQuestion,
    };
    // Must come before the lookup: 0 or 5 would index outside the array.
    if (!hasPicture(index))
        return {};
    return QApplication::style()->standardIcon(kIcons[index - kFirst]).pixmap(32, 32);
}

} // namespace ErrorPictures
