// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SlidePainting.h"

#include "platform/Window.h"

#include <QAbstractScrollArea>
#include <QBackingStore>
#include <QEvent>
#include <QMainWindow>
#include <QWidget>

namespace platform {
namespace {

// Qt repaints a whole window when it finds its backing store of another size than the window,
// unless the platform keeps a store's contents across a resize (X11's does not). A store that
// already has the window's new size when Qt looks is repainted only where the resize invalidated
// the window: with static contents, the uncovered strip and the widgets that moved.
class StoreSizer : public QObject
{
public:
    explicit StoreSizer(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize) {
            if (QBackingStore *store = m_window->backingStore(); store && !store->size().isEmpty())
                resizeStore(store, m_window->size());
        }
        return false;
    }

private:
    // Qt's X11 store keeps its memory across a resize to a size that needs more than half of it,
    // and otherwise takes new memory of exactly the new size: at every step of a growing window,
    // each page of it touched anew. Taken for nearly twice the height once, it lasts for every
    // step up to there. What the store held is lost either way (the settled repaint draws it).
    void resizeStore(QBackingStore *store, const QSize &size)
    {
        if (size.width() != m_reserved.width() || size.height() > m_reserved.height()) {
            m_reserved = QSize(size.width(), 2 * size.height() - 1);
            store->resize(m_reserved);
        } else if (2 * size.height() <= m_reserved.height()) {
            m_reserved = size;
        }
        store->resize(size);
    }

    QWidget *m_window;
    QSize m_reserved;
};

} // namespace

SlidePainting::SlidePainting(QWidget *window)
    : m_window(window)
{ }

void SlidePainting::begin()
{
    if (m_begun || !m_window || !m_window->isVisible())
        return;
    m_begun = true;
    // Widgets whose contents stay where they are when they grow downwards: the window, the
    // container of a main window, and scroll areas with their text (its lines keep their places
    // while the width stays). A scroll bar stretches its handle and is drawn anew.
    QList<QWidget *> keep { m_window };
    if (auto *main = qobject_cast<QMainWindow *>(m_window.data()); main && main->centralWidget())
        keep.append(main->centralWidget());
    for (QAbstractScrollArea *area : m_window->findChildren<QAbstractScrollArea *>())
        keep += { area, area->viewport() };
    for (QWidget *widget : std::as_const(keep)) {
        if (widget->testAttribute(Qt::WA_StaticContents))
            continue;
        widget->setAttribute(Qt::WA_StaticContents);
        m_marked.append(widget);
    }
    m_storeSizer = new StoreSizer(m_window);
}

SlidePainting::~SlidePainting()
{
    if (!m_begun || !m_window)
        return;
    // The window manager carries out the last steps after the loop has sent them, and each of
    // its answers resizes the window once more: the window keeps painting little until then.
    whenGeometrySettled(m_window, [window = m_window, marked = m_marked, sizer = m_storeSizer] {
        delete sizer.data();
        for (const QPointer<QWidget> &widget : marked) {
            if (widget)
                widget->setAttribute(Qt::WA_StaticContents, false);
        }
        if (!window)
            return;
        // The window alone would not do: Qt takes its opaque children as drawn already and
        // leaves them out, and what the store held of them is gone with its resizes.
        window->update();
        for (QWidget *child : window->findChildren<QWidget *>())
            child->update();
    });
}

} // namespace platform
