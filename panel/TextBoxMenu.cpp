// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/TextBoxMenu.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTextCursor>

namespace TextBoxMenu {

namespace {

// Qt's own captions, in Qt's own translations.
QString caption(const char *text)
{
    // The first argument is the translation context, which must match Qt's own for its
    // translations to be found. Without one, the English caption comes back as given.
    return QCoreApplication::translate("QWidgetTextControl", text);
}

QString withKeys(const QString &text, QKeySequence::StandardKey keys)
{
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus)
        || !QGuiApplication::styleHints()->showShortcutsInContextMenus())
        return text;
    // QMenu shows what follows the tab in its shortcut column. It is display only: the action gets
    // no shortcut, so the keys remain the text box's to handle.
    return text + QLatin1Char('\t') + QKeySequence(keys).toString(QKeySequence::NativeText);
}

template<typename Slot>
QAction *entry(QMenu *menu, const QString &text, const char *name, const char *icon, bool enabled, Slot slot)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    const QString iconName = QLatin1String(icon);
    if (QIcon::hasThemeIcon(iconName))
        action->setIcon(QIcon::fromTheme(iconName));
    action->setEnabled(enabled);
    // The menu's parent is the context of the connection, so the slot is not called once the text
    // box it captured is gone. The menu must therefore have a parent.
    QObject::connect(action, &QAction::triggered, menu->parentWidget(), slot);
    return action;
}

} // namespace

// Builds the menu for the text box as it is at this moment: the enabled states are read once and
// do not follow later changes. A read-only box gets just Copy and Select All. Whether Paste is
// enabled is the caller's decision through mayPaste, as the clipboard is not looked at here. The
// text box owns the menu, which goes with it at the latest.
QMenu *create(QPlainTextEdit *text, bool mayPaste)
{
    auto *menu = new QMenu(text);
    const bool editable = !text->isReadOnly();
    const bool selection = text->textCursor().hasSelection();
    QTextDocument *document = text->document();

    if (editable) {
        entry(menu,
              withKeys(caption("&Undo"), QKeySequence::Undo),
              "edit-undo",
              "edit-undo",
              document->isUndoAvailable(),
              [text] { text->undo(); });
        entry(menu,
              withKeys(caption("&Redo"), QKeySequence::Redo),
              "edit-redo",
              "edit-redo",
              document->isRedoAvailable(),
              [text] { text->redo(); });
        menu->addSeparator();
        entry(menu, withKeys(caption("Cu&t"), QKeySequence::Cut), "edit-cut", "edit-cut", selection, [text] {
            text->cut();
        });
    }
    entry(menu, withKeys(caption("&Copy"), QKeySequence::Copy), "edit-copy", "edit-copy", selection, [text] {
        text->copy();
    });
    if (editable) {
        // The user's own paste, as Ctrl+V: the text box reads the clipboard then.
        entry(menu,
              withKeys(caption("&Paste"), QKeySequence::Paste),
              "edit-paste",
              "edit-paste",
              mayPaste,
              [text] { text->paste(); });
        entry(menu, caption("Delete"), "edit-delete", "edit-delete", selection, [text] {
            // textCursor() returns a copy, but a removal through it edits the document itself and
            // can be undone.
            text->textCursor().removeSelectedText();
        });
    }
    menu->addSeparator();
    entry(menu,
          withKeys(caption("Select All"), QKeySequence::SelectAll),
          "select-all",
          "edit-select-all",
          !document->isEmpty(),
          [text] { text->selectAll(); });
    return menu;
}

} // namespace TextBoxMenu
