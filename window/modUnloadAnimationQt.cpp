#include "window/QtAnimatedWindow.h"
#include "window/modUnloadAnimation.h"

namespace modUnloadAnimation {

void LoadAnimation(QWidget *window)
{
    QtAnimatedWindow animated(window);
    LoadAnimation(animated);
}

void UnloadAnimation(QWidget *window)
{
    QtAnimatedWindow animated(window);
    UnloadAnimation(animated);
}

} // namespace modUnloadAnimation
