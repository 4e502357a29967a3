// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/XPin.h"

#include "platform/HandlerGuard.h"
#include "platform/Twips.h"
#include "storage/Failure.h"
#include "window/PinState.h"
#include "window/modFormOnFront.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

// Layout in twips, relative to the control.
constexpr double kPinSize = 375;
constexpr double kStoreHeight = 135;
constexpr double kUnpinnedStoreTop = 960;
constexpr double kPinnedStoreTop = 840;
constexpr double kDesignWidth = 1515;
constexpr double kDesignHeight = 1740;

// The pin's black, grey and near-white need a light ground; on a dark window the pin paints its
// own, and its border, instead of taking them from the palette.
const QColor kPinGround(240, 240, 240);
const QColor kPinBorder(Qt::black);
// The focus mark lies on that same ground whatever the palette, so it has a colour of its own,
// apart from the pinned state's black border: a bar under the pin, where neither picture draws.
const QColor kFocusMark(0, 70, 160);
constexpr int kFocusMarkHeight = 2;

class FocusMark : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(2, height() - kFocusMarkHeight - 1, width() - 4, kFocusMarkHeight),
                         kFocusMark);
    }
};

// To accessibility tools the pin is a check box named "Keep on top", checked while pinned; its
// pictures are no parts of their own.
class PinAccessible : public QAccessibleWidget
{
public:
    explicit PinAccessible(XPin *pin)
        : QAccessibleWidget(pin, QAccessible::CheckBox)
    { }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = static_cast<XPin *>(widget())->FormOnFront();
        return state;
    }

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QStringList actionNames() const override { return { toggleAction(), pressAction() }; }

    void doAction(const QString &actionName) override
    {
        if (actionName != toggleAction() && actionName != pressAction())
            return;
        // As a user toggles it from the keyboard, so it goes through the same guard.
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(widget(), &space);
    }
};

QAccessibleInterface *pinAccessibleFactory(const QString &className, QObject *object)
{
    auto *pin = className == QLatin1String("XPin") ? qobject_cast<XPin *>(object) : nullptr;
    return pin ? new PinAccessible(pin) : nullptr;
}

// The picture drawn for the screen's scale: the "@2x" variant where pixels are doubled, so the
// pin stays sharp instead of being blown up.
QPixmap pinPicture(const QString &picture, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1.0) {
        const QString twice = QString(picture).replace(QStringLiteral(".gif"), QStringLiteral("@2x.gif"));
        QPixmap sharp(twice);
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return QPixmap(picture);
}

QLabel *pictureBox(QWidget *parent, const QString &name, const QRect &geometry, const QString &picture)
{
    auto *box = new QLabel(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->setFrameStyle(QFrame::NoFrame);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, kPinGround);
    palette.setColor(QPalette::WindowText, kPinBorder);
    box->setPalette(palette);
    box->setAutoFillBackground(true);
    if (!picture.isEmpty())
        box->setPixmap(pinPicture(picture, box->devicePixelRatioF()));
    return box;
}

void setBorderStyle(QLabel *box, int style)
{
    box->setFrameStyle(style == 1 ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    box->setLineWidth(1);
}

} // namespace

XPin::XPin(QWidget *parent)
    : QWidget(parent)
{
    Q_INIT_RESOURCE(XPin);
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(pinAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);

    setAccessibleName(tr("Keep on top"));
    // Only Tab: a click on the pin must not take the focus from the text being typed.
    setFocusPolicy(Qt::TabFocus);

    m_picPin = pictureBox(
        this, QStringLiteral("picPin"), platform::toPixels({ 0, 0, kPinSize, kPinSize }), QString());
    m_picPin->setAccessibleName(tr("Pin"));
    m_picPin->installEventFilter(this);
    m_picPin1 = pictureBox(this,
                           QStringLiteral("picPin1"),
                           platform::toPixels({ 0, kUnpinnedStoreTop, kPinSize, kStoreHeight }),
                           QStringLiteral(":/window/pin-unpinned.gif"));
    m_picPin1->hide();
    m_PicPin2 = pictureBox(this,
                           QStringLiteral("PicPin2"),
                           platform::toPixels({ 0, kPinnedStoreTop, kPinSize, kStoreHeight }),
                           QStringLiteral(":/window/pin-pinned.gif"));
    m_PicPin2->hide();

    m_focusMark = new FocusMark(this);
    m_focusMark->setObjectName(QStringLiteral("focusMark"));
    m_focusMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_focusMark->setGeometry(m_picPin->geometry());
    m_focusMark->hide();

    // Initialize: the unpinned look, no border, not on front, no window touched.
    setBorderStyle(m_picPin, 0);
    m_picPin->setPixmap(m_picPin1->pixmap());
    m_onFront = false;

    resize(platform::twipsToPixelsX(kDesignWidth), platform::twipsToPixelsY(kDesignHeight));
}

bool XPin::FormOnFront() const
{
    return m_onFront;
}

void XPin::FormOnFront(bool vopt)
{
    ApplyPinState(vopt);
}

void XPin::init(QWidget *MyForm)
{
    if (!MyForm)
        return;
    if (!MyForm->isWindow())
        throw Failure(FailureNumber::kTypeMismatch, QStringLiteral("Type mismatch"));
    m_boundWindow = MyForm;
}

void XPin::SetFormOnFront(bool opt, QWidget *MyForm)
{
    if (!MyForm)
        return;
    init(MyForm);
    ApplyTopmost(MyForm, opt);
}

void XPin::ApplyTopmost(QWidget *window, bool flag)
{
    modFormOnFront::PutFormOnFront(window, flag);
}

void XPin::picPin_Click()
{
    ApplyPinState(PinState::clickTarget(m_onFront));
}

void XPin::ApplyPinState(bool on)
{
    setBorderStyle(m_picPin, on ? 1 : 0);
    m_picPin->setPixmap(on ? m_PicPin2->pixmap() : m_picPin1->pixmap());
    ApplyTopmost(m_boundWindow.data(), on);
    const bool changed = m_onFront != on;
    m_onFront = on;
    if (!changed)
        return;
    if (QAccessible::isActive()) {
        QAccessible::State checked;
        checked.checked = true;
        QAccessibleStateChangeEvent event(this, checked);
        QAccessible::updateAccessibility(&event);
    }
    Q_EMIT formOnFrontChanged(on);
}

void XPin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        platform::guarded(window(), [this] { picPin_Click(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void XPin::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Within the height the control is cut to, which is what the user sees of the pin.
    m_focusMark->setGeometry(rect());
    m_focusMark->raise();
    m_focusMark->show();
}

void XPin::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_focusMark->hide();
}

bool XPin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picPin && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_picPin->rect().contains(mouse->position().toPoint())) {
            platform::guarded(window(), [this] { picPin_Click(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void XPin::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyResizeRule();
}

void XPin::applyResizeRule()
{
    const PinState::ResizeStep step = PinState::resizeStep(platform::pixelsToTwipsX(width()),
                                                           platform::pixelsToTwipsY(height()),
                                                           platform::pixelsToTwipsX(m_picPin->width()),
                                                           platform::pixelsToTwipsY(m_picPin->height()));
    switch (step) {
    case PinState::ResizeStep::ShrinkHeight:
        resize(width(), m_picPin->height());
        break;
    case PinState::ResizeStep::ShrinkWidth:
        resize(m_picPin->width(), height());
        break;
    case PinState::ResizeStep::None:
        return;
    }
    // A hidden control gets its Resize event only when shown, and a nested one raised then is
    // dropped; run the rule for the missing event here.
    if (!testAttribute(Qt::WA_WState_Visible))
        applyResizeRule();
}
