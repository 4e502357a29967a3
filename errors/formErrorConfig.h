#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;

// The error configuration dialog: one shared instance for the run. It stores, per error number,
// which picture the error dialog shows (or "No Error"), an extra text and the level.
class formErrorConfig : public QDialog
{
    Q_OBJECT

public:
    // The one instance, created on first use.
    static formErrorConfig *shared();

    // Ends the shared instance (at the end of the run); the next shared() starts afresh.
    static void releaseShared();

    // The error settings file that "&Speichern" writes to.
    void setSettingsFile(const QString &settingsFile);

    // Fills the dialog with an error's values and shows it modeless. Neither the selected type nor
    // the option buttons change.
    void init(qint32 ERRORNumber, const QString &ERRORdekr, qint16 ERRORLevel, quint8 iconType);

    // Shows the dialog as it stands (in its designed state when it was closed), without an error.
    void showModeless();

    // The two values that outlive closing: the key and the type "&Speichern" writes.
    qint32 errorNumber() const { return m_errorNumber; }
    quint8 selectedType() const { return m_selectedType; }

private:
    formErrorConfig();

    void loadDesignedStateWhenClosed();
    void present();
    void Option1_Click(int index);
    void SliderError_Change();
    void cmdOK_Click();
    void Command1_Click();

    QString m_settingsFile;
    qint32 m_errorNumber = 0;
    quint8 m_selectedType = 0;

    QLabel *m_lblErrorNumber = nullptr;
    QList<QRadioButton *> m_option1;
    QLabel *m_piError = nullptr;
    QPlainTextEdit *m_txtError = nullptr;
    QProgressBar *m_pbErrorLevel = nullptr;
    QSlider *m_sliderError = nullptr;
    QPushButton *m_command1 = nullptr;
    QPushButton *m_cmdOK = nullptr;
};
