#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QDeadlineTimer;
class QLockFile;

namespace platform {

class LocalListener;

// One running panel per state folder. The first start listens on a local socket named after the
// folder; a later start hands its command line to the running panel and ends. A socket (or, on
// Windows, a lock) whose owner has died (a crash, kill -9) is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // What the running panel made of a later start's command line.
    enum class Answer {
        Taken, // shown (or queued to be shown); the later start ends
        Ending, // the panel is ending: the later start waits for the folder to come free
    };
    using Handler = std::function<Answer(const QString &commandLine)>;

    // The lock and the socket live in the user's runtime folder, under a name derived from the
    // state folder, so each user and each folder has its own.
    explicit SingleInstance(const QString &stateDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is to run the panel of the folder. False when a running panel took
    // `commandLine` (a relative path made absolute against the current folder first): this
    // process should end. Waits at most `patience` ms for a running panel that is starting or
    // ending; after that it runs a panel of its own rather than none.
    bool becomePrimary(const QString &commandLine, int patience = 10000);

    // Called for each later start, on this object's thread.
    void setHandler(Handler handler);

    // Stops serving and lets a later start run its own panel.
    void release();

    // The lock that orders the take-over of a dead panel's socket (on Windows: the panel's lock).
    QString lockPath() const { return m_lockPath; }
    QString serverName() const { return m_serverName; }

private:
    enum class Handoff { Taken, Ending, NoServer };
    enum class Listen { Listening, InUse, Failed };
    Handoff handOver(const QString &commandLine, const QDeadlineTimer &deadline);
    Listen listen();
    bool takeOverDeadSocket();
    char answer(const QString &commandLine);

    QString m_lockPath;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<LocalListener> m_listener;
    Handler m_handler;
};

} // namespace platform
