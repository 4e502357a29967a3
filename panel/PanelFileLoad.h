// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/BackgroundTextRead.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QTextCursor;
class QProgressBar;
class QStatusBar;
class QWidget;

// Puts a text file into the panel's text box without stopping the window: the file is read and
// decoded on a thread of its own, a long text is then inserted piece by piece between events,
// and the status bar shows the progress. The replacement is one undo step; stopped halfway, it
// is taken back. A file the panel cannot hold is refused with a message before anything changes.
class PanelFileLoad : public QObject
{
    Q_OBJECT

public:
    // `replace` replaces the whole text as one undo step; texts short enough for one go use it.
    using Replace = std::function<void(const QString &text)>;
    using AvailableMemory = std::function<std::optional<qint64>()>;

    PanelFileLoad(QPlainTextEdit *textBox, QStatusBar *statusBar, Replace replace, QWidget *window);
    ~PanelFileLoad() override;

    // What a path without a plain file gives: a failure like any other, or nothing at all.
    enum class IfMissing { Fail, Skip };

    // Starts reading the file at `path`, stopping a load under way. Its text replaces the
    // panel's only once show() has been called. A file that cannot be read is shown as a failure
    // when `reportFailures`, else dropped; one that gives no answer for a long time is given up
    // with a message.
    void read(const QString &path, bool reportFailures, IfMissing ifMissing = IfMissing::Fail);
    // From now on the text read replaces the panel's; a short file still being read is waited
    // for, a little while at most.
    void show();
    // read() and show().
    void load(const QString &path, bool reportFailures, IfMissing ifMissing = IfMissing::Fail);

    // Appends `text` at the end of the text box as one undo step, a long one piece by piece
    // between events like a file; isReplacing() holds meanwhile, so nothing else goes in between.
    void append(const QString &text);

    // Stops the load under way; a text inserted halfway is taken back. An append under way is
    // completed at once.
    void cancel();

    // True from the start of a read that is to replace the text until the text is in (or the
    // read failed or was stopped): the panel text is then not the user's to change or take.
    bool isReplacing() const { return m_replacing; }

    // For tests: the memory the limits are checked against (asked on the reading thread).
    void setAvailableMemory(AvailableMemory availableMemory);
    // For tests: how long a file may give no answer before it is given up.
    void setAnswerTimeout(int ms);

signals:
    void replacingChanged(bool replacing);

private:
    void readFinished();
    void apply(BackgroundTextRead::Result result);
    void insertSome();
    void insertPiece(QTextCursor &cursor, qsizetype end);
    void beginReplacing();
    void endReplacing();
    void showProgress(int percent);
    void refuse(const QString &message);
    QString refusal(const BackgroundTextRead::Result &result) const;
    void unanswered();
    void sized(qint64 bytes);
    void showRefusal();
    QString fileName() const;

    QPlainTextEdit *m_textBox;
    QProgressBar *m_progress;
    Replace m_replace;
    QWidget *m_window;
    AvailableMemory m_availableMemory;
    BackgroundTextRead m_read;
    QTimer m_insertTimer;
    // Runs while the file is asked for its next answer.
    QTimer m_answerTimer;

    QString m_path;
    qint64 m_size = 0;
    bool m_reportFailures = false;
    bool m_showing = false;
    std::optional<QString> m_refusal;

    QString m_text;
    qsizetype m_inserted = 0;
    // Whether m_text goes after the text box's text rather than in its place.
    bool m_appending = false;
    bool m_replacing = false;
};
