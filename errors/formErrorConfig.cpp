// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errors/formErrorConfig.h"

#include "errors/DialogParts.h"
#include "errors/ErrorPictures.h"
#include "errors/ErrorRecord.h"
#include "errors/ErrorText.h"
#include "platform/DialogFonts.h"
#include "platform/HandlerGuard.h"
#include "platform/TwipsLayout.h"
#include "platform/Window.h"
#include "storage/read_write_INI.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

// Lets the user edit the stored record of one error in a single dialog instance that is reused
// between openings. init() fills the controls for an error and remembers the resulting record as a
// snapshot; showModeless() opens the dialog without an error. Option1_Click() and
// SliderError_Change() keep picture, type and gauge in step with the input. cmdOK_Click() builds
// the record again with recordValue() and writes it only if it differs from the snapshot, and
// Command1_Click() closes without writing.
QPointer<formErrorConfig> &sharedInstance()
{
    static QPointer<formErrorConfig> instance;
    return instance;
}

QGroupBox *addFrame(QWidget *parent, const char *name, const QString &caption)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

// One radio button's caption and place in twips; captionLeft puts the caption to the left of the
// button.
struct OptionDesign
{
    const char *caption;
    double left;
    double top;
    double width;
    bool captionLeft;
};

// The position fixes the stored type, which is index + 1: "Critical" is 1 and "No Error" is 5,
// equal to ErrorRecord::kNoErrorType. Reordering the rows would change the meaning of stored
// records.
constexpr OptionDesign kOptions[] = {
    { "Critical", 120, 240, 1215, true },    { "Exclamation", 120, 480, 1215, true },
    { "Information", 120, 720, 1215, true }, { "Question", 120, 960, 1215, true },
    { "No Error", 240, 1200, 1815, false },
};

} // namespace

// The QPointer turns null when the dialog is deleted, so the next call builds a new one. The
// static flag keeps the quit connection from being made twice; without an application object it
// stays unset and is tried again at the next creation.
formErrorConfig *formErrorConfig::shared()
{
    QPointer<formErrorConfig> &instance = sharedInstance();
    if (!instance) {
        instance = new formErrorConfig;
        // Widgets must go before the application object does.
        static bool releasedAtQuit = false;
        if (QCoreApplication *app = QCoreApplication::instance(); app && !releasedAtQuit) {
            connect(app, &QCoreApplication::aboutToQuit, app, &formErrorConfig::releaseShared);
            releasedAtQuit = true;
        }
    }
    return instance;
}

void formErrorConfig::releaseShared()
{
    // The QPointer clears itself on deletion, and deleting null does nothing, so a second call is
    // harmless.
    delete sharedInstance().data();
}

formErrorConfig::formErrorConfig()
    : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("formErrorConfig"));
    // A tool window would not keep the program alive; like every other window of it, this one does.
    setAttribute(Qt::WA_QuitOnClose, true);
    setWindowTitle(QStringLiteral("Error Configuration"));
    setFont(DialogFonts::sansSerif(8));
    setFixedSize(TwipsLayout::size(5580, 4170));

    QGroupBox *frame1 = addFrame(this, "Frame1", QStringLiteral("Das Error"));
    TwipsLayout::place(frame1, 0, 0, 5535, 3495);

    m_lblErrorNumber = DialogParts::addLabel(frame1, "lblErrorNumber", QString());
    m_lblErrorNumber->setFont(DialogFonts::arial(9.75, true));
    TwipsLayout::place(m_lblErrorNumber, 2520, 120, 2655, 255);

    QGroupBox *frame3 = addFrame(frame1, "Frame3", QString());
    TwipsLayout::place(frame3, 120, 360, 2295, 1575);
    // The bound has to match the rows of kOptions. The index is also captured by the click
    // handler, which derives type and picture from it.
    for (int index = 0; index < 5; ++index) {
        const OptionDesign &design = kOptions[index];
        auto *option = new QRadioButton(QLatin1String(design.caption), frame3);
        option->setObjectName(QStringLiteral("Option1"));
        option->setProperty("index", index);
        if (design.captionLeft)
            option->setLayoutDirection(Qt::RightToLeft);
        TwipsLayout::place(option, design.left, design.top, design.width, 255);
        // clicked comes from the user, not from setChecked(), so selectType() does not run this
        // handler and its callers set the picture themselves.
        connect(option, &QRadioButton::clicked, this, [this, index] {
            platform::guarded(this, [this, index] { Option1_Click(index); });
        });
        m_option1.append(option);
    }
    m_piError = DialogParts::addLabel(frame3, "piError", QString());
    TwipsLayout::place(m_piError, 1560, 360, 615, 615);

    QGroupBox *frame4 = addFrame(frame1, "Frame4", QString());
    TwipsLayout::place(frame4, 2520, 360, 2895, 1455);
    m_txtError = DialogParts::addErrorText(frame4);
    // Tab moves on to the next control instead of inserting a tab into the text.
    m_txtError->setTabChangesFocus(true);
    TwipsLayout::place(m_txtError, 120, 120, 2655, 1215);

    QGroupBox *frame2 = addFrame(frame1, "Frame2", QStringLiteral("Error-Grad"));
    TwipsLayout::place(frame2, 120, 2040, 3615, 1335);
    m_pbErrorLevel = DialogParts::addLevelGauge(frame2, 240);
    m_sliderError = new QSlider(Qt::Horizontal, frame2);
    m_sliderError->setObjectName(QStringLiteral("SliderError"));
    m_sliderError->setRange(0, DialogParts::kLevelMax);
    m_sliderError->setSingleStep(1);
    m_sliderError->setPageStep(1);
    TwipsLayout::place(m_sliderError, 120, 960, 3255, 255);
    // Unlike clicked, valueChanged also fires when code moves the slider, so setValue() with a new
    // value updates the gauge too.
    connect(m_sliderError, &QSlider::valueChanged, this, [this] {
        platform::guarded(this, [this] { SliderError_Change(); });
    });

    m_command1 = new QPushButton(QStringLiteral("&Abbrechen"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    TwipsLayout::place(m_command1, 3120, 3600, 1095, 375);
    connect(m_command1, &QPushButton::clicked, this, [this] {
        platform::guarded(this, [this] { Command1_Click(); });
    });
    m_cmdOK = new QPushButton(QStringLiteral("&Speichern"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    TwipsLayout::place(m_cmdOK, 4320, 3600, 1215, 375);
    connect(
        m_cmdOK, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { cmdOK_Click(); }); });
}

void formErrorConfig::setSettingsFile(const QString &settingsFile)
{
    m_settingsFile = settingsFile;
}

// Does nothing while the dialog is open, so entries in progress survive a further showModeless().
void formErrorConfig::loadDesignedStateWhenClosed()
{
    // Closing unloads the controls: a new opening starts from the design, while the error
    // number is kept. The type saved is the one shown.
    if (isVisible())
        return;
    m_lblErrorNumber->setText(QStringLiteral("Fehler:"));
    selectType(1);
    m_piError->setPixmap(ErrorPictures::picture(1));
    m_txtError->clear();
    m_sliderError->setValue(0);
    // A slider already at 0 sends no valueChanged, so the gauge needs its own reset.
    m_pbErrorLevel->setValue(0);
    // Without a snapshot cmdOK_Click() finds a difference and writes, unless init() takes a new
    // one.
    m_valueAtInit.reset();
    TwipsLayout::centreOnScreen(this);
}

void formErrorConfig::init(qint32 ERRORNumber, const QString &ERRORdekr, qint16 ERRORLevel, quint8 iconType)
{
    loadDesignedStateWhenClosed();
    // A type outside 1 to 5 leaves the picture as it is, which after a fresh opening is the
    // critical one. selectType() then checks no button but still keeps the type for recordValue().
    if (ErrorPictures::hasPicture(iconType))
        m_piError->setPixmap(ErrorPictures::picture(iconType));
    else if (iconType == ErrorRecord::kNoErrorType)
        m_piError->clear();
    selectType(iconType);
    m_txtError->setPlainText(ErrorText::forEditor(ERRORdekr));
    m_lblErrorNumber->setText(QString::number(ERRORNumber));
    m_errorNumber = ERRORNumber;
    // A level outside 1 to 10 leaves both controls alone; after a fresh opening they stand at 0.
    if (ERRORLevel > 0 && ERRORLevel <= DialogParts::kLevelMax) {
        m_pbErrorLevel->setValue(ERRORLevel);
        m_sliderError->setValue(ERRORLevel);
    }
    // Taken after all controls are filled, so that what they show is the baseline. A stored level
    // of 12 leaves a fresh slider at 0 and the snapshot ends in "|0"; pressing OK untouched then
    // keeps the 12 in the file.
    m_valueAtInit = recordValue();
    present(true);
}

// Has to follow init(), which would set the snapshot again.
void formErrorConfig::saveEvenUnchanged()
{
    m_valueAtInit.reset();
}

void formErrorConfig::showModeless()
{
    loadDesignedStateWhenClosed();
    present(false);
}

void formErrorConfig::present(bool inFrontOfErrorDialogs)
{
    // The error dialogs stay above all other windows; opened from one of them, this dialog
    // must come in front of it.
    platform::setTopmost(this, inFrontOfErrorDialogs);
    if (isVisible())
        raise();
    show();
    platform::bringToForeground(this);
}

void formErrorConfig::selectType(quint8 iconType)
{
    // Kept apart from the buttons, because a type without a button could not be read back from
    // them.
    m_selectedType = iconType;
    // The subtraction is done in int: type 0 gives -1, which matches no button, instead of
    // wrapping round.
    const int index = iconType - 1;
    for (int i = 0; i < m_option1.size(); ++i) {
        QRadioButton *option = m_option1[i];
        // An exclusive button cannot be unchecked alone: a type without a button shows none.
        option->setAutoExclusive(false);
        option->setChecked(i == index);
        option->setAutoExclusive(true);
    }
}

// The level comes from the slider and the type from m_selectedType; gauge and picture are display
// only. init() and cmdOK_Click() both use this form, so their comparison sees what would be
// stored, not the raw text.
QString formErrorConfig::recordValue() const
{
    return ErrorRecord::toValue(m_selectedType, m_txtError->toPlainText(), m_sliderError->value());
}

void formErrorConfig::Option1_Click(int index)
{
    skipOnFailure([this, index] {
        if (ErrorPictures::hasPicture(index + 1))
            m_piError->setPixmap(ErrorPictures::picture(index + 1));
        else
            m_piError->clear();
    });
    // Stands outside the skipOnFailure() block, since the picture is only display while this value
    // is what gets saved.
    m_selectedType = static_cast<quint8>(index + 1);
}

void formErrorConfig::SliderError_Change()
{
    m_pbErrorLevel->setValue(m_sliderError->value());
}

// The key is m_errorNumber from the last init(), also when the dialog was reopened by
// showModeless() and its label shows no number.
void formErrorConfig::cmdOK_Click()
{
    const QString value = recordValue();
    // Nothing changed: a record the dialog could not show exactly (one written by hand, or none
    // at all) stays as it was.
    if (value != m_valueAtInit) {
        // The write reports its own failures; the dialog closes all the same.
        read_write_INI::write_ini(
            m_settingsFile, QStringLiteral("ERRORS"), QString::number(m_errorNumber), value);
    }
    close();
}

void formErrorConfig::Command1_Click()
{
    // Closing only hides the shared dialog; the edits are discarded when the next opening loads
    // the designed state.
    close();
}
