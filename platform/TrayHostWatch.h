#pragma once

#include <QObject>

#include <memory>

// Follows the tray host (the notification area) without waking the program while nothing
// happens: on X11 the X server reports every change of the owner of _NET_SYSTEM_TRAY_S<n>;
// elsewhere the host is looked at again whenever the application becomes active.
class TrayHostWatch : public QObject
{
    Q_OBJECT

public:
    explicit TrayHostWatch(QObject *parent = nullptr);
    ~TrayHostWatch() override;

    // Whether a tray host is there now.
    bool available() const;

Q_SIGNALS:
    // A tray host came or went; available() tells which.
    void changed();

private:
    class X11Selection;
    std::unique_ptr<X11Selection> m_x11;
};
