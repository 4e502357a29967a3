// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SlidePainting.h"

#include "platform/Window.h"

#include <QAbstractScrollArea>
#include <QBackingStore>
#include <QEvent>
#include <QMainWindow>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include <algorithm>
#include <array>
#include <optional>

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

// A scroll bar that grows or shrinks at one end changes only there: its groove and slider are
// drawn the same all along (Qt's own styles draw them so), and only their ends, the arrow
// buttons and what moved need drawing again. With static contents Qt repaints the strip a step
// uncovers; the rest of what changed is asked for here. A change of the bar's range or step
// repaints it whole, as always.
class ScrollBarEnds : public QObject
{
public:
    explicit ScrollBarEnds(QScrollBar *bar)
        : QObject(bar)
        , m_bar(bar)
    {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_bar)
            return false;
        if (event->type() == QEvent::Paint) {
            m_shown = partsAt(m_bar->size());
        } else if (event->type() == QEvent::Resize) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            if (!m_shown)
                m_shown = partsAt(resize->oldSize());
            const Parts now = partsAt(resize->size());
            QRegion changed;
            for (std::size_t i = 0; i < now.size(); ++i)
                changed += changedBetween((*m_shown)[i], now[i]);
            m_bar->update(changed);
        }
        return false;
    }

private:
    static constexpr std::array kParts { QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine,
                                         QStyle::SC_ScrollBarAddPage, QStyle::SC_ScrollBarSubPage,
                                         QStyle::SC_ScrollBarFirst,   QStyle::SC_ScrollBarLast,
                                         QStyle::SC_ScrollBarSlider,  QStyle::SC_ScrollBarGroove };
    // The parts, and last the whole bar.
    using Parts = std::array<QRect, kParts.size() + 1>;

    struct OptionAccess : QScrollBar
    {
        using QScrollBar::initStyleOption;
    };

    Parts partsAt(const QSize &size) const
    {
        QStyleOptionSlider option;
        (m_bar->*&OptionAccess::initStyleOption)(&option);
        option.rect = QRect(QPoint(0, 0), size);
        Parts parts;
        for (std::size_t i = 0; i < kParts.size(); ++i)
            parts[i] = m_bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, kParts[i], m_bar);
        parts.back() = option.rect;
        return parts;
    }

    // A part that kept three of its edges changed near the fourth; the depth of its rounded or
    // lined ends is taken as the bar's thickness. Any other change is the part before and after.
    QRegion changedBetween(const QRect &before, const QRect &after) const
    {
        if (before == after)
            return {};
        const int depth = qMin(m_bar->width(), m_bar->height());
        if (before.left() == after.left() && before.right() == after.right() && before.top() == after.top()) {
            const auto [low, high] = std::minmax({ before.bottom(), after.bottom() });
            return QRect(after.left(), low - depth + 1, after.width(), high - low + depth);
        }
        if (before.top() == after.top() && before.bottom() == after.bottom()
            && before.left() == after.left()) {
            const auto [low, high] = std::minmax({ before.right(), after.right() });
            return QRect(low - depth + 1, after.top(), high - low + depth, after.height());
        }
        return QRegion(before) + after;
    }

    QScrollBar *m_bar;
    // The parts as the bar was painted last, which is what the screen shows. Qt repaints the
    // whole bar when its range or value changes, so only sizes change between two paints.
    std::optional<Parts> m_shown;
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
    // Scroll bars, and the containers that hold them, change at their ends only.
    for (QScrollBar *bar : m_window->findChildren<QScrollBar *>()) {
        keep.append(bar);
        if (QWidget *container = bar->parentWidget();
            container && !qobject_cast<QAbstractScrollArea *>(container))
            keep.append(container);
        m_helpers.append(new ScrollBarEnds(bar));
    }
    for (QWidget *widget : std::as_const(keep)) {
        if (widget->testAttribute(Qt::WA_StaticContents))
            continue;
        widget->setAttribute(Qt::WA_StaticContents);
        m_marked.append(widget);
    }
    m_helpers.append(new StoreSizer(m_window));
}

SlidePainting::~SlidePainting()
{
    if (!m_begun || !m_window)
        return;
    // The window manager carries out the last steps after the loop has sent them, and each of
    // its answers resizes the window once more: the window keeps painting little until then.
    whenGeometrySettled(m_window, [window = m_window, marked = m_marked, helpers = m_helpers] {
        for (const QPointer<QObject> &helper : helpers)
            delete helper.data();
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
