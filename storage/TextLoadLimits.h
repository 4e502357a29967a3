// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <optional>

// Whether a text file can be held by the panel, decided before anything of the panel changes.
namespace TextLoadLimits {

// The text box counts positions in int; a margin stays for what the panel adds to a text.
constexpr qint64 kMaxCharacters = qint64(1) << 30;

// Memory that reading, decoding and showing a file of `bytes` takes at most: the bytes, the
// decoded text and the text box's own copy with its per-line records.
qint64 memoryNeeded(qint64 bytes);

enum class Verdict {
    Fits,
    TooManyCharacters, // more than kMaxCharacters, whatever the memory
    NotEnoughMemory, // more than the memory available now
};

// For a file of `bytes` before it is read. Without a figure for the available memory only the
// character count is checked.
Verdict check(qint64 bytes, std::optional<qint64> availableMemory);

// For the decoded text, once its length is known.
Verdict checkCharacters(qint64 characters);

} // namespace TextLoadLimits
