#include "platform/Window.h"

#include "platform/Twips.h"

#include <QWidget>
#include <QWindow>

#include <cmath>

namespace platform {
namespace {

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return { client.left() - frame.left(),
             client.top() - frame.top(),
             frame.right() - client.right(),
             frame.bottom() - client.bottom() };
}

} // namespace

TwipsRect outerGeometry(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    return TwipsRect { pixelsToTwipsX(frame.x()),
                       pixelsToTwipsY(frame.y()),
                       pixelsToTwipsX(frame.width()),
                       pixelsToTwipsY(frame.height()) };
}

void setOuterGeometry(QWidget *window, const TwipsRect &geometry)
{
    const QMargins margins = frameMargins(window);
    const int width = std::max(0, twipsToPixelsX(geometry.width) - margins.left() - margins.right());
    const int height = std::max(0, twipsToPixelsY(geometry.height) - margins.top() - margins.bottom());
    window->move(twipsToPixelsX(geometry.left), twipsToPixelsY(geometry.top));
    window->resize(width, height);
}

void setTopmost(QWidget *window, bool topmost)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
    window->overrideWindowFlags(flags);
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(flags);
}

bool isTopmost(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void bringToForeground(QWidget *window)
{
    window->raise();
    window->activateWindow();
}

void setHiddenFromTaskList(QWidget *window, bool hidden)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::Tool, hidden);
    window->overrideWindowFlags(flags);
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(flags);
}

} // namespace platform
