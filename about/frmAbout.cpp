// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about/frmAbout.h"

#include "platform/AppInfo.h"
#include "platform/DialogFonts.h"
#include "platform/HandlerGuard.h"
#include "platform/ShellOpen.h"
#include "platform/TwipsLayout.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kAddressBlue(0, 0, 255);
// Dynamic property that marks a QLabel as an address. The constructor sets it and
// addressAccessibleFactory reads it; both go through this constant, so the two cannot drift apart.
const char *const kAddressProperty = "norvikAddress";

// To accessibility tools an address is a link: focusable, named by the caption beside it and
// the address, and pressed as Enter presses it.
class AddressAccessible : public QAccessibleWidget
{
public:
    explicit AddressAccessible(QWidget *label)
        : QAccessibleWidget(label, QAccessible::Link)
    { }

    QAccessible::State state() const override
    {
        // The base class fills in what the widget itself knows, such as focus and visibility; only
        // the link flag is added to it.
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override { return { pressAction() }; }

    // Accepts just the one name that actionNames offers; other names are ignored without an error.
    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction())
            return;
        // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
        // It passes through frmAbout::eventFilter like a real key press, and so opens the address
        // by the same path. Return must stay among the keys accepted there.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(widget(), &enter);
    }
};

// Qt calls the factory with a class name and an object; nullptr means "not mine" and leaves the
// object to Qt's other factories. A label without the property yields an invalid QVariant, which
// reads as false, so ordinary labels keep their usual interface.
QAccessibleInterface *addressAccessibleFactory(const QString &className, QObject *object)
{
    auto *label = className == QLatin1String("QLabel") ? qobject_cast<QLabel *>(object) : nullptr;
    return label && label->property(kAddressProperty).toBool() ? new AddressAccessible(label) : nullptr;
}

// The parent owns the label. Left-top alignment and word wrap are only starting values: the
// constructor centres the captions beside the addresses and turns wrapping off for the addresses
// themselves.
QLabel *addLabel(QWidget *parent, const char *name, const QString &caption, double pointSize, bool bold)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(DialogFonts::sansSerif(pointSize, bold));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

// Changes one role in a copy of the current palette, so the other colours of the widget stay as
// they are.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// The box is white whatever the desktop's colours are, so it sets the colour of its text too:
// under a dark palette the text would otherwise be white on white.
void setWhiteBackground(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    widget->setPalette(palette);
    // A child widget such as the address frame does not paint its Window colour unless this is on.
    widget->setAutoFillBackground(true);
}

// A transparent picture of `size` drawn for the screen's scale, so it is sharp, not blown up.
QPixmap canvas(QSize size, qreal devicePixelRatio)
{
    // The bitmap has device pixels, while painters on it keep working in logical ones: 32 x 32 at
    // a ratio of 2 gives 64 x 64 pixels, still drawn on as 32 x 32.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new QPixmap holds undefined pixels, so it must be filled before something is painted over
    // only part of it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The logo: a sheet of paper on a blue tile, for text kept at hand.
QPixmap logoPicture(QSize size, qreal devicePixelRatio = 1.0)
{
    QPixmap pixmap = canvas(size, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // All measures are shares of the size, so one drawing serves the small icon and the large
    // picture. For 100 x 100 the tile runs from 6 to 94, 88 wide, and the sheet inside it from 28
    // to 72 across.
    const QRectF tile
        = QRectF(QPointF(0, 0), QSizeF(size))
              .adjusted(
                  size.width() * 0.06, size.height() * 0.06, -size.width() * 0.06, -size.height() * 0.06);
    QLinearGradient blue(tile.topLeft(), tile.bottomRight());
    blue.setColorAt(0, QColor(40, 110, 200));
    blue.setColorAt(1, QColor(15, 55, 130));
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawRoundedRect(tile, tile.width() * 0.15, tile.height() * 0.15);

    const QRectF sheet = tile.adjusted(
        tile.width() * 0.25, tile.height() * 0.18, -tile.width() * 0.25, -tile.height() * 0.15);
    painter.setBrush(Qt::white);
    painter.drawRect(sheet);
    // The pen never gets thinner than one logical pixel. At 32 x 32 the sheet is about 18.9 high,
    // 4 % of which would be 0.75, so 1.0 is used.
    painter.setPen(QPen(QColor(15, 55, 130), qMax(1.0, sheet.height() * 0.04)));
    for (int line = 1; line <= 4; ++line) {
        // Dividing by five places the four lines at 1/5 to 4/5 of the height, so none falls on the
        // sheet's edge.
        const double y = sheet.top() + sheet.height() * line / 5.0;
        painter.drawLine(QPointF(sheet.left() + sheet.width() * 0.15, y),
                         QPointF(sheet.right() - sheet.width() * 0.15, y));
    }
    return pixmap;
}

// The publisher's name, drawn as a picture.
QPixmap namePicture(QSize size, qreal devicePixelRatio, const QString &name)
{
    QPixmap pixmap = canvas(size, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = QApplication::font();
    font.setBold(true);
    // Multiplying before dividing matters in whole numbers: a height of 35 gives 70 / 3 = 23,
    // whereas 2 / 3 on its own would be 0. Very low pictures still get 8 pixels.
    font.setPixelSize(qMax(8, size.height() * 2 / 3));
    painter.setFont(font);
    painter.setPen(QColor(15, 55, 130));
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter, name);
    return pixmap;
}

QLabel *addPicture(QWidget *parent, const char *name)
{
    auto *picture = new QLabel(parent);
    picture->setObjectName(QLatin1String(name));
    return picture;
}

// An address longer than its label is shown smaller rather than cut off, with room for the
// focus mark around it.
void fitAddress(QLabel *label)
{
    constexpr double kSmallest = 6.0;
    constexpr int kFocusMark = 2;
    QFont font = label->font();
    // Needs the label's final text, font and size. From 9.75 points, quarter steps reach 6.0 after
    // at most 15 rounds, and the loop stops there even if the text is still too wide; the tooltip
    // set below then shows it whole. The focus mark takes one pixel on each side, hence 2.
    while (font.pointSizeF() > kSmallest
           && (QFontMetrics(font).horizontalAdvance(label->text()) > label->width() - kFocusMark
               || QFontMetrics(font).height() > label->height() - kFocusMark)) {
        font.setPointSizeF(font.pointSizeF() - 0.25);
    }
    label->setFont(font);
    label->setToolTip(label->text());
}

void setUnderline(QLabel *label, bool on)
{
    // Starts from the label's present font, so the size found by fitAddress survives each change
    // of the underline.
    QFont font = label->font();
    font.setUnderline(on);
    label->setFont(font);
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Application"));
    setWhiteBackground(this);
    // Without tracking, Qt reports moves only while a button is held, and the underline could not
    // follow a hovering pointer.
    setMouseTracking(true);
    resize(TwipsLayout::size(5790, 3465));
    setWindowIcon(QIcon(logoPicture(QSize(32, 32))));

    QLabel *image1 = addPicture(this, "Image1");
    // Placed first, because the picture on the next line is drawn to the label's size.
    TwipsLayout::place(image1, 0, 0, 1830, 1800);
    image1->setPixmap(logoPicture(image1->size(), devicePixelRatioF()));
    QLabel *image2 = addPicture(this, "Image2");
    TwipsLayout::place(image2, 1920, 0, 2520, 525);
    image2->setPixmap(namePicture(image2->size(), devicePixelRatioF(), platform::versionInfo().productName));

    auto *line1 = new QFrame(this);
    line1->setObjectName(QStringLiteral("Line1"));
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Plain);
    TwipsLayout::placeHorizontalLine(line1, 1920, 5640, 480);

    m_lblTitle = addLabel(this, "lblTitle", QStringLiteral("TITLE"), 13.5, false);
    TwipsLayout::place(m_lblTitle, 2040, 600, 3735, 375);
    m_lblDescription = addLabel(this, "lblDescription", QStringLiteral("lblDescription"), 9.75, false);
    TwipsLayout::place(m_lblDescription, 2040, 960, 3735, 975);

    // Its children are placed relative to this frame, not to the dialog.
    m_frmURL = new QFrame(this);
    m_frmURL->setObjectName(QStringLiteral("frmURL"));
    m_frmURL->setFrameShape(QFrame::NoFrame);
    setWhiteBackground(m_frmURL);
    TwipsLayout::place(m_frmURL, 2160, 2040, 3495, 975);

    QLabel *label1 = addLabel(m_frmURL, "Label1", QStringLiteral("Internet:"), 9.75, true);
    label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    TwipsLayout::place(label1, 0, 120, 975, 255);
    m_lblURL = addLabel(m_frmURL, "lblURL", platform::publisherUrl(), 9.75, true);
    TwipsLayout::place(m_lblURL, 1080, 120, 2415, 255);
    QLabel *label3 = addLabel(m_frmURL, "Label3", QStringLiteral("Mail:"), 9.75, true);
    label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    TwipsLayout::place(label3, 360, 480, 615, 255);
    m_lblMail = addLabel(m_frmURL, "lblMail", platform::publisherMail(), 9.75, true);
    TwipsLayout::place(m_lblMail, 1080, 480, 2415, 255);

    m_lblCopyrights = addLabel(this, "lblCopyrights", QStringLiteral("lblCopyrights"), 9.75, false);
    TwipsLayout::place(m_lblCopyrights, 120, 3120, 3735, 255);

    m_frmURL->setMouseTracking(true);
    m_frmURL->installEventFilter(this);
    // A static local is initialised once per process, so later About boxes do not register the
    // factory again.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(addressAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    for (QLabel *address : { m_lblURL, m_lblMail }) {
        // Set before the lookup below, which may build an interface on the spot and asks the
        // factory to do so.
        address->setProperty(kAddressProperty, true);
        // One made while the label was built, before it was an address, would stay plain text.
        if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(address))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        address->setAlignment(Qt::AlignCenter);
        // fitAddress measures the text as a single line, so the label must show it as one.
        address->setWordWrap(false);
        setTextColour(address, kAddressBlue);
        fitAddress(address);
        address->setCursor(Qt::PointingHandCursor);
        // Reachable from the keyboard too: Tab to the address, Enter or Space opens it.
        address->setFocusPolicy(Qt::StrongFocus);
        address->setMouseTracking(true);
        address->installEventFilter(this);
    }

    m_lblURL->setAccessibleName(label1->text() + QLatin1Char(' ') + m_lblURL->text());
    m_lblMail->setAccessibleName(label3->text() + QLatin1Char(' ') + m_lblMail->text());

    TwipsLayout::centreOnScreen(this);
    // Comes last because it writes into labels that must exist by then; it replaces their
    // placeholder texts and the window title.
    Form_Load();
}

void frmAbout::Form_Load()
{
    const platform::VersionInfo info = platform::versionInfo();
    // Version numbers 1, 2 and 3 give "v1.2.3", which follows the product name in both the title
    // bar and the heading.
    const QString version = QLatin1Char('v') + QString::number(info.major) + QLatin1Char('.')
        + QString::number(info.minor) + QLatin1Char('.') + QString::number(info.revision);
    const QString title = info.productName + QLatin1Char(' ') + version;
    setWindowTitle(QStringLiteral("About ") + title);
    m_lblTitle->setText(title);
    m_lblCopyrights->setText(info.legalCopyright);
    m_lblDescription->setText(info.comments);
}

int frmAbout::URLExecute(const QString &strURL)
{
    try {
        return platform::shellOpen(strURL);
    } catch (...) {
        return 0;
    }
}

// Moves over the address frame and the two addresses do not arrive here, since eventFilter
// consumes them.
void frmAbout::mouseMoveEvent(QMouseEvent *event)
{
    setUnderline(m_lblURL, false);
    event->accept();
}

// Handles events of the address frame and the two address labels before they do. Returning true
// ends an event here; a break passes it to the base class, and normally on to the widget.
bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    const bool isAddress = label && (label == m_lblURL || label == m_lblMail);
    switch (event->type()) {
    case QEvent::MouseMove:
        if (watched == m_frmURL)
            frmURL_MouseMove();
        else if (watched == m_lblURL)
            lblURL_MouseMove();
        else if (watched == m_lblMail)
            lblMail_MouseMove();
        else
            break;
        return true;
    case QEvent::MouseButtonPress:
        if (isAddress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Only remembered here; the address opens on release, and only if that release belongs
            // to the same label.
            m_pressedLabel = label;
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (isAddress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // The pressed label keeps receiving the mouse until release, even outside its bounds.
            // The position is relative to the label, so dragging off to x = -5 before letting go
            // opens nothing.
            const bool inside
                = label->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint());
            const bool click = inside && m_pressedLabel == label;
            // Cleared before the handler runs and also when the release misses, so an old press
            // cannot pair with a later release.
            m_pressedLabel = nullptr;
            if (click)
                platform::guarded(this,
                                  [this, label] { label == m_lblURL ? lblURL_Click() : lblMail_Click(); });
            return true;
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Labels draw no focus mark of their own.
        if (isAddress)
            label->setFrameStyle(event->type() == QEvent::FocusIn ? QFrame::Box | QFrame::Plain
                                                                  : QFrame::NoFrame);
        // Not consumed, so the label still does its own focus handling.
        break;
    case QEvent::KeyPress:
        if (isAddress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Return is the main key and Enter the one on the keypad. Other keys pass on, so Tab
            // still moves the focus and Esc still closes the dialog.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                platform::guarded(this,
                                  [this, label] { label == m_lblURL ? lblURL_Click() : lblMail_Click(); });
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::frmURL_MouseMove()
{
    setUnderline(m_lblURL, false);
    setUnderline(m_lblMail, false);
}

// Only switches the underline on; switching it off is left to moves over the surrounding area.
void frmAbout::lblURL_MouseMove()
{
    setUnderline(m_lblURL, true);
}

void frmAbout::lblMail_MouseMove()
{
    setUnderline(m_lblMail, true);
}

void frmAbout::lblURL_Click()
{
    // The shown text is itself the target, so changing the label changes what opens.
    URLExecute(m_lblURL->text());
}

void frmAbout::lblMail_Click()
{
    URLExecute(QStringLiteral("MailTo:") + m_lblMail->text());
}
