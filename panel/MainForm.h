// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "panel/PanelState.h"
#include "platform/Window.h"
#include "storage/TextCodec.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>

#include <optional>
#include <utility>

class AutoSave;
class CollectMode;
class QInputMethodEvent;
class QKeyEvent;
class QLabel;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QStatusBar;
class TrayHostWatch;
class XPin;
class PanelFileLoad;

namespace platform {
class SingleInstance;
}

// The panel: one text collected from and handed back to the clipboard, with its tray icon and
// the files that keep it from one run to the next.
class MainForm : public QMainWindow
{
    Q_OBJECT

public:
    // `stateDir` is the folder of Norvik.dat and Norvik.ini.
    explicit MainForm(QString stateDir, QWidget *parent = nullptr);
    ~MainForm() override;

    // The panel text with CR LF line breaks, whatever the text box holds inside.
    QString panelText() const;
    // Sets the text with no undo history, as at start-up.
    void setPanelText(const QString &text);
    // Replaces the whole text as one step that Ctrl+Z takes back.
    void replacePanelText(const QString &text);
    // Replaces the text, undoably, by the contents of the file at `path`. False, with the panel
    // unchanged, when `path` is empty or names no existing file. Throws Failure when the file
    // cannot be read in full; the panel is then unchanged too.
    bool replacePanelTextFromFile(const QString &path);

    // The status bar's one text.
    QString statusText() const;
    // Tells the user something once, in the status bar.
    void showNote(const QString &note);
    // Tells the user something that must be read whole, in a message box over the panel once the
    // start-up has ended.
    void tellOnce(const QString &text);
    // A note that stays in the status bar, beside the key codes, until the user clicks it; its
    // tooltip gives `whole`.
    void showLastingNote(const QString &brief, const QString &whole);
    QString lastingNote() const;

    // Start-up: restores the panel, adds the tray icon, slides the window in (which shows it)
    // and loads `commandLineFile`, the file named on the command line (may be empty).
    void Form_Load(const QString &commandLineFile = QString());

    // Later starts on the same state folder bring this panel to the front and hand it the file
    // named on their command line; once the panel has ended, they may run their own.
    void serveLaterStarts(platform::SingleInstance &instance);

    // Text, geometry and pin state from and to Norvik.dat and Norvik.ini.
    void LoadPanelState();
    void SavePanelState();

    // Where the end keeps a panel text it could not save (the user's data folder in the program).
    void setRescueDir(const QString &folder);

    // Where the saves write the panel text: Norvik.dat, or, when Norvik.dat exists but could not
    // be read, a file of its own beside it (Norvik.dat is then never written over).
    QString textPath() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Where the panel is in its life: Form_Load takes it from Created through Loading (restore,
    // slide-in) to Running, Form_Unload through Unloading (last save, slide-out) to Ended. Always
    // forwards, and only through setStage(); only an end that could keep the text nowhere goes
    // back from Unloading to Running.
    enum class Stage {
        Created,
        Loading,
        Running,
        Unloading,
        Ended,
    };

    void createMenus();
    void Form_Resize();
    void Form_Unload();
    void TrayIcon_Activated(QSystemTrayIcon::ActivationReason reason);
    void showKeyCode(int code);
    bool Text1_KeyPress(QKeyEvent *event);
    void Text1_InputMethod(const QInputMethodEvent *event);
    bool Text1_DragEvent(QEvent *event);
    void Text1_OLEDragDrop(const QMimeData *data);
    void mnuZwischenablage_Click();
    void mnuAusZwischenAblage_Click();
    void mnuClear_Click();
    void cmdAbout_Click();
    void mnuTrayEnd_Click();
    void takeLaterStart(const QString &commandLine);
    void setStage(Stage next);
    bool endHasBegun() const;
    void syncTaskListVisibility();
    void keepOnScreen();
    void bringBackOnScreen();
    void endRequested();
    void endEditing();
    // The last save; a text it cannot write goes to a rescue file. `kept` turns false when not
    // even that could be written. Throws the failure to show.
    void saveOrRescue(bool &kept);
    // Back to Running after an end that could keep the text nowhere.
    void runOn();
    void addTrayIcon();
    void readPanelText(const QString &dat);
    void keepUnreadText(const QString &dat, const QString &why);
    void textChanged();
    QString datPath() const;
    QString iniPath() const;

    QString m_stateDir;
    QString m_rescueDir;
    // Set when Norvik.dat could not be read: where the panel text goes instead (empty when no
    // file could be had), and what the user is told once the panel runs.
    std::optional<QString> m_textInstead;
    QString m_unreadNote;
    // The panel shows Norvik.dat's text as it was read and unchanged since: no save rewrites it.
    bool m_textAsRead = false;
    TextCodec::Encoding m_readAs = TextCodec::Encoding::Utf8;
    QLabel *m_lastingNote = nullptr;
    QPointer<QWidget> m_endDialog;
    QPlainTextEdit *m_Text1 = nullptr;
    QStatusBar *m_StatusBar1 = nullptr;
    XPin *m_XPin1 = nullptr;
    QMenu *m_mnuTray = nullptr;
    AutoSave *m_autoSave = nullptr;
    PanelFileLoad *m_fileLoad = nullptr;
    CollectMode *m_collect = nullptr;
    platform::SingleInstance *m_instance = nullptr;
    TrayHostWatch *m_trayHost = nullptr;
    bool m_hiddenFromTaskList = false;
    Stage m_stage = Stage::Created;
    // What was asked for while the panel was Loading, taken once it runs: later starts' command
    // lines in the order they came, then the end.
    struct AfterLoad
    {
        QStringList laterStarts;
        bool end = false;
    };
    AfterLoad m_afterLoad;
    std::optional<PanelState::StartGeometry> m_start;
};
