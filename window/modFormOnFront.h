// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace modFormOnFront {

// Makes `form` topmost when `flag` is true, not topmost otherwise. No picture, no state.
void PutFormOnFront(QWidget *form, bool flag);

} // namespace modFormOnFront
