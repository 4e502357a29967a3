// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/PanelFileLoad.h"

#include "platform/AppInfo.h"
#include "platform/HandlerGuard.h"
#include "platform/MessageBox.h"
#include "platform/SystemMemory.h"
#include "storage/PieceCuts.h"
#include "storage/TextLoadLimits.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// A file this small is waited for when it is to be shown, so it shows at once; but never
// longer than this, for a file on a share that does not answer.
constexpr qint64 kWaitBytes = 4 * 1024 * 1024;
constexpr int kWaitMs = 1000;
// A file that gives no answer (no piece of its bytes) for this long is given up.
constexpr int kAnswerTimeoutMs = 15000;
// Progress is shown for files that take a noticeable time.
constexpr qint64 kProgressBytes = 1024 * 1024;
// A text this short goes into the text box in one go (about a tenth of a second).
constexpr qsizetype kOneGoCharacters = 1024 * 1024;
// Pieces of a long text, and how long the window waits at most between two turns of events
// (a frame of the screen, with room for the piece that ends the turn).
constexpr qsizetype kPieceCharacters = 32 * 1024;
constexpr qint64 kTurnMs = 10;
// Reading is quick beside the insertion: its share of the progress bar.
constexpr int kReadShare = 20;

} // namespace

PanelFileLoad::PanelFileLoad(QPlainTextEdit *textBox, QStatusBar *statusBar, Replace replace, QWidget *window)
    : QObject(textBox)
    , m_textBox(textBox)
    , m_progress(new QProgressBar(statusBar))
    , m_replace(std::move(replace))
    , m_window(window)
    , m_availableMemory(&platform::availableMemory)
{
    m_progress->setObjectName(QStringLiteral("loadProgress"));
    m_progress->setRange(0, 100);
    m_progress->setMaximumHeight(statusBar->height());
    m_progress->hide();
    statusBar->addPermanentWidget(m_progress, 1);

    m_answerTimer.setInterval(kAnswerTimeoutMs);
    m_answerTimer.setSingleShot(true);
    connect(&m_answerTimer, &QTimer::timeout, this, &PanelFileLoad::unanswered);
    m_insertTimer.setInterval(0);
    m_insertTimer.setSingleShot(true);
    connect(&m_insertTimer, &QTimer::timeout, this, &PanelFileLoad::insertSome);
    connect(&m_read, &BackgroundTextRead::finished, this, [this] {
        // The file has answered in full, also when its text is shown only later.
        m_answerTimer.stop();
        readFinished();
    });
    connect(&m_read, &BackgroundTextRead::sized, this, &PanelFileLoad::sized);
    connect(&m_read, &BackgroundTextRead::progress, this, [this](int percent) {
        // Each piece read is an answer: a slow file that keeps answering is waited for.
        m_answerTimer.start();
        showProgress(percent * kReadShare / 100);
    });
}

PanelFileLoad::~PanelFileLoad() = default;

void PanelFileLoad::setAvailableMemory(AvailableMemory availableMemory)
{
    m_availableMemory = std::move(availableMemory);
}

void PanelFileLoad::read(const QString &path, bool reportFailures, IfMissing ifMissing)
{
    cancel();
    m_path = path;
    m_reportFailures = reportFailures;
    m_showing = false;
    m_size = 0;
    // Whether the file is there, its size and its bytes are all asked on the reading thread: a
    // file on a share that does not answer may keep any of them waiting.
    BackgroundTextRead::Checks checks;
    checks.skipMissing = ifMissing == IfMissing::Skip;
    checks.availableMemory = m_availableMemory;
    // From here the text is the file's, not the user's: typing now would be overwritten.
    beginReplacing();
    m_read.start(path, std::move(checks));
    m_answerTimer.start();
}

QString PanelFileLoad::refusal(const BackgroundTextRead::Result &result) const
{
    const QLocale locale;
    if (result.refused == TextLoadLimits::Verdict::TooManyCharacters)
        return tr("The file \"%1\" is too large for the panel, which holds at most %2 characters. "
                  "The panel text is unchanged.")
            .arg(fileName(), locale.toString(TextLoadLimits::kMaxCharacters));
    return tr("The file \"%1\" (%2) is too large to open: it needs about %3 of memory, and %4 "
              "are free. The panel text is unchanged.")
        .arg(fileName(),
             locale.formattedDataSize(result.size),
             locale.formattedDataSize(TextLoadLimits::memoryNeeded(result.size)),
             locale.formattedDataSize(result.availableMemory.value_or(0)));
}

void PanelFileLoad::sized(qint64 bytes)
{
    if (m_size == bytes)
        return;
    m_size = bytes;
    showProgress(0);
}

void PanelFileLoad::setAnswerTimeout(int ms)
{
    m_answerTimer.setInterval(ms);
}

void PanelFileLoad::unanswered()
{
    // The thread stays behind with the file; whatever it may still read is dropped.
    m_read.cancel();
    endReplacing();
    m_refusal = tr("The file \"%1\" did not answer: its drive or network share may hang. The panel "
                   "text is unchanged.")
                    .arg(fileName());
    if (m_showing)
        showRefusal();
}

void PanelFileLoad::showRefusal()
{
    if (m_refusal)
        refuse(*std::exchange(m_refusal, std::nullopt));
}

void PanelFileLoad::show()
{
    if (m_showing)
        return;
    m_showing = true;
    if (m_refusal) {
        showRefusal();
        return;
    }
    if (m_read.isBusy()) {
        m_read.wait(kWaitMs, kWaitBytes);
        if (const std::optional<qint64> size = m_read.size())
            sized(*size);
    }
    readFinished();
}

void PanelFileLoad::load(const QString &path, bool reportFailures, IfMissing ifMissing)
{
    read(path, reportFailures, ifMissing);
    show();
}

void PanelFileLoad::readFinished()
{
    if (!m_showing)
        return;
    if (std::optional<BackgroundTextRead::Result> result = m_read.take())
        apply(std::move(*result));
}

void PanelFileLoad::apply(BackgroundTextRead::Result result)
{
    m_answerTimer.stop();
    if (result.missing) {
        endReplacing();
        return;
    }
    if (result.refused) {
        endReplacing();
        refuse(refusal(result));
        return;
    }
    if (result.outOfMemory) {
        endReplacing();
        refuse(tr("The file \"%1\" is too large to open: there is not enough memory to hold its text. "
                  "The panel text is unchanged.")
                   .arg(fileName()));
        return;
    }
    if (result.failure) {
        endReplacing();
        if (m_reportFailures)
            platform::showHandlerFailure(m_window, *result.failure);
        return;
    }
    if (result.text.size() <= kOneGoCharacters) {
        m_replace(result.text);
        endReplacing();
        return;
    }
    // The text box takes no edits meanwhile, so the pieces stay one undo step of their own.
    m_text = std::move(result.text);
    m_inserted = 0;
    m_appending = false;
    insertSome();
}

void PanelFileLoad::append(const QString &text)
{
    if (text.size() <= kPieceCharacters) {
        QTextCursor cursor(m_textBox->document());
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        cursor.insertText(text);
        cursor.endEditBlock();
        return;
    }
    // A load under way is the text the append goes after.
    if (m_replacing)
        cancel();
    m_path.clear();
    m_size = text.size() * qint64(sizeof(QChar));
    beginReplacing();
    m_text = text;
    m_inserted = 0;
    m_appending = true;
    insertSome();
}

void PanelFileLoad::beginReplacing()
{
    if (m_replacing)
        return;
    m_replacing = true;
    m_textBox->setReadOnly(true);
    emit replacingChanged(true);
}

void PanelFileLoad::insertSome()
{
    QElapsedTimer turn;
    turn.start();
    QTextCursor cursor(m_textBox->document());
    do
        insertPiece(cursor, PieceCuts::pieceEnd(m_text, m_inserted, kPieceCharacters));
    while (m_inserted < m_text.size() && turn.elapsed() < kTurnMs);

    showProgress(kReadShare + int((100 - kReadShare) * m_inserted / m_text.size()));
    if (m_inserted < m_text.size()) {
        m_insertTimer.start();
        return;
    }
    // Shown at its end, like every text the panel shows anew: where typing goes on. A clip is
    // appended like a short one, the cursor left where the user put it.
    if (!m_appending)
        m_textBox->moveCursor(QTextCursor::End);
    endReplacing();
}

void PanelFileLoad::insertPiece(QTextCursor &cursor, qsizetype end)
{
    const QString piece = QStringView(m_text).sliced(m_inserted, end - m_inserted).toString();
    if (m_inserted == 0) {
        cursor.beginEditBlock();
        if (m_appending)
            cursor.movePosition(QTextCursor::End);
        else
            cursor.select(QTextCursor::Document);
        cursor.insertText(piece);
        cursor.endEditBlock();
    } else {
        cursor.movePosition(QTextCursor::End);
        cursor.joinPreviousEditBlock();
        cursor.insertText(piece);
        cursor.endEditBlock();
    }
    m_inserted = end;
}

void PanelFileLoad::endReplacing()
{
    m_insertTimer.stop();
    m_text = QString();
    m_inserted = 0;
    m_appending = false;
    m_progress->hide();
    if (!m_replacing)
        return;
    m_replacing = false;
    m_textBox->setReadOnly(false);
    emit replacingChanged(false);
}

void PanelFileLoad::cancel()
{
    m_read.cancel();
    m_answerTimer.stop();
    m_refusal.reset();
    m_showing = false;
    if (m_appending) {
        // A copied text is the user's: it goes in whole.
        QTextCursor cursor(m_textBox->document());
        insertPiece(cursor, m_text.size());
    } else if (m_replacing && m_inserted > 0) {
        // The pieces so far are one undo step: taking it back brings the old text back.
        m_textBox->document()->undo();
    }
    endReplacing();
}

void PanelFileLoad::showProgress(int percent)
{
    if (m_size < kProgressBytes)
        return;
    m_progress->setFormat(m_appending ? tr("Adding the copied text: %p%")
                                      : tr("Loading %1: %p%").arg(fileName()));
    m_progress->setValue(percent);
    m_progress->show();
}

void PanelFileLoad::refuse(const QString &message)
{
    m_progress->hide();
    platform::MessageBox::critical(m_window, message, platform::executableBaseName());
}

QString PanelFileLoad::fileName() const
{
    return QFileInfo(m_path).fileName();
}
