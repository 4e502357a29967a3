// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errors/form_exception.h"

#include "errors/DialogParts.h"
#include "errors/ErrorPictures.h"
#include "errors/ErrorRecord.h"
#include "errors/ErrorText.h"
#include "errors/formErrorConfig.h"
#include "platform/Beep.h"
#include "platform/DialogFonts.h"
#include "platform/HandlerGuard.h"
#include "platform/TwipsLayout.h"
#include "window/modFormOnFront.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <utility>

namespace {

// The gauge stands at this value until init() brings a level it accepts, so a fresh dialog given
// level 0 or 25 shows a full gauge.
constexpr int kFullGauge = DialogParts::kLevelMax;

} // namespace

// CustomizeWindowHint with just the title hint leaves out the default title bar buttons, close
// included, which makes "OK" the visible way out.
form_exception::form_exception(QString settingsFile, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_settingsFile(std::move(settingsFile))
{
    setObjectName(QStringLiteral("form_exception"));
    // Closing deletes the dialog, so it has to be created with new, and a pointer kept to it
    // dangles after "OK".
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Fehler"));
    setFont(DialogFonts::sansSerif(8));
    // Measures are in twips, 1440 to the inch: 5310 by 3045 is about 3.7 by 2.1 inches.
    setFixedSize(TwipsLayout::size(5310, 3045));

    m_frame1 = new QGroupBox(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    TwipsLayout::place(m_frame1, 0, -40, 5295, 3015);

    m_txtError = DialogParts::addErrorText(m_frame1);
    m_txtError->setReadOnly(true);
    // Has to follow setReadOnly(), which sets the interaction flags itself and would drop the
    // selecting by keyboard.
    m_txtError->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    TwipsLayout::place(m_txtError, 1560, 480, 3615, 1215);

    auto *frame2 = new QGroupBox(QStringLiteral("Error-Grad"), m_frame1);
    frame2->setObjectName(QStringLiteral("Frame2"));
    TwipsLayout::place(frame2, 120, 1680, 3615, 1215);

    m_pbErrorLevel = DialogParts::addLevelGauge(frame2, 360);

    m_cmdOK = new QPushButton(QStringLiteral("OK"), m_frame1);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    TwipsLayout::place(m_cmdOK, 4320, 2520, 855, 375);
    // Enter or Space dismisses the dialog, as in a message box.
    m_cmdOK->setFocus();
    connect(
        m_cmdOK, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { cmdOK_Click(); }); });

    m_errorImage = new QLabel(m_frame1);
    m_errorImage->setObjectName(QStringLiteral("ErrorImage"));
    // Stays in place when init() is given a type for which hasPicture() is false.
    m_errorImage->setPixmap(ErrorPictures::picture(1));
    TwipsLayout::place(m_errorImage, 720, 600, 480, 480);

    m_lblErrorNumber = DialogParts::addLabel(m_frame1, "lblErrorNumber", QStringLiteral("Fehler:"));
    m_lblErrorNumber->setFont(DialogFonts::arial(9.75, true));
    TwipsLayout::place(m_lblErrorNumber, 1560, 240, 2655, 255);

    // Hangs on no menu bar or button; mousePressEvent() is what opens it.
    m_popMenue = new QMenu(QStringLiteral("&Menue"), this);
    m_popMenue->setObjectName(QStringLiteral("popMenue"));
    m_popConfigError = m_popMenue->addAction(QStringLiteral("&Config Error"));
    m_popConfigError->setObjectName(QStringLiteral("popConfigError"));
    connect(m_popConfigError, &QAction::triggered, this, [this] {
        platform::guarded(this, [this] { popConfigError_Click(); });
    });

    TwipsLayout::centreOnScreen(this);

    modFormOnFront::PutFormOnFront(this, true);
    m_pbErrorLevel->setValue(kFullGauge);
    platform::beep();
}

// Of the four values just the number is kept as a member, as the key by which
// popConfigError_Click() reads the record again; the others go straight into the widgets.
void form_exception::init(qint32 ERRORNumber, const QString &ERRORdekr, qint16 ERRORLevel, quint8 iconType)
{
    m_errorNumber = ERRORNumber;

    if (ErrorPictures::hasPicture(iconType))
        m_errorImage->setPixmap(ErrorPictures::picture(iconType));
    m_txtError->setPlainText(ErrorText::forEditor(ERRORdekr));
    m_lblErrorNumber->setText(QStringLiteral("Fehler ") + QString::number(ERRORNumber)
                              + QStringLiteral(" :"));
    // 1 and 10 pass, 0 and 11 do not. If init() runs twice, with level 3 and then 0, the gauge
    // stays at 3 and does not return to full.
    if (ERRORLevel > 0 && ERRORLevel < 11)
        m_pbErrorLevel->setValue(ERRORLevel);

    show();
}

void form_exception::mousePressEvent(QMouseEvent *event)
{
    // Presses that the frames leave unhandled arrive here as well; only the dialog's own bare
    // surface opens the menu.
    const bool onOwnSurface = childAt(event->position().toPoint()) == nullptr;
    // Frame1 covers 0 to 5295 of 5310 twips across and -40 to 2975 of 3045 down, so the bare
    // surface is a strip along the bottom and a sliver at the right.
    if (event->button() == Qt::RightButton && onOwnSurface) {
        event->accept();
        skipOnFailure([this, event] { m_popMenue->popup(event->globalPosition().toPoint()); });
        return;
    }
    QDialog::mousePressEvent(event);
}

// Kept apart from the text init() shows. Call it before the user can open the menu: without it a
// new record starts with an empty text.
void form_exception::setDescription(const QString &description)
{
    m_description = description;
}

void form_exception::popConfigError_Click()
{
    // The record as it is stored now, not the text this dialog composed from it: saved
    // unchanged, it must stay what it is, also when it changed since this dialog opened. An
    // error without a record starts one from its description; an unreadable record is the
    // user's own writing and is not replaced unless changed.
    const ErrorRecord record = ErrorRecord::load(m_settingsFile, m_errorNumber);
    // Both tests are needed: a value that gives no record but an outcome other than Show leaves
    // this false, so the description is not offered in its place.
    const bool newRecord = !record.hasRecord() && record.outcome() == ErrorRecord::Outcome::Show;
    formErrorConfig *config = formErrorConfig::shared();
    // The instance is shared by the error dialogs, so each use names its own file before filling
    // it.
    config->setSettingsFile(m_settingsFile);
    config->init(
        m_errorNumber, newRecord ? m_description : record.extraText(), record.level(), record.iconType());
    // Comes after init(), which notes the record that "&Speichern" compares with to see whether
    // anything changed.
    if (newRecord)
        config->saveEvenUnchanged();
}

void form_exception::cmdOK_Click()
{
    // Through WA_DeleteOnClose this also deletes the dialog, but only once control is back in the
    // event loop, so the click handler still returns into a live object.
    close();
}
