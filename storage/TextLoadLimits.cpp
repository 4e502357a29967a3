// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/TextLoadLimits.h"

namespace TextLoadLimits {

namespace {

// Measured with 100 MB of 80-character lines: the text box holds about 4.6 bytes per byte of
// the file, the decoded text 2 more while it is handed over.
constexpr qint64 kBytesPerFileByte = 7;

// No text in UTF-8 or UTF-16 takes more than 4 bytes per character.
constexpr qint64 kMaxBytesPerCharacter = 4;

} // namespace

qint64 memoryNeeded(qint64 bytes)
{
    return bytes > 0 ? bytes * kBytesPerFileByte : 0;
}

Verdict check(qint64 bytes, std::optional<qint64> availableMemory)
{
    if (bytes / kMaxBytesPerCharacter > kMaxCharacters)
        return Verdict::TooManyCharacters;
    if (availableMemory && memoryNeeded(bytes) > *availableMemory)
        return Verdict::NotEnoughMemory;
    return Verdict::Fits;
}

Verdict checkCharacters(qint64 characters)
{
    return characters > kMaxCharacters ? Verdict::TooManyCharacters : Verdict::Fits;
}

} // namespace TextLoadLimits
