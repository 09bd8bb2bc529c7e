/*
 * Test helpers that read what a list shows and follow Tab through the focus chain the way Qt moves
 * focus.
 */
#include "widget_probes.h"

#include <QListWidget>

QStringList rows(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

QWidget* nextTabStop(QWidget* control) {
    QWidget* next = control->nextInFocusChain();
    // Widgets that take no Tab focus, or pass focus on to a proxy, are skipped, so the result is
    // the widget that actually receives focus.
    while (!(next->focusPolicy() & Qt::TabFocus) || next->focusProxy())
        next = next->nextInFocusChain();
    return next;
}
