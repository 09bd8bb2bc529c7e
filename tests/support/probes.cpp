/*
 * Inspects widgets the way a user would see them: the row texts of a list, whether a row is fully
 * visible, and where Tab moves focus.
 */
#include "probes.h"

#include <QAbstractItemView>
#include <QListWidget>

QStringList rows(const QAbstractItemView* list) {
    QStringList texts;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data().toString());
    return texts;
}

bool rowInView(QListWidget* list, int row) {
    // Forces any pending layout so visualItemRect reflects the current scroll position and sizes.
    list->doItemsLayout();
    const QRect place = list->visualItemRect(list->item(row));
    return place.isValid() && list->viewport()->rect().contains(place);
}

QWidget* nextTabStop(QWidget* control) {
    QWidget* next = control->nextInFocusChain();
    // Skips widgets that Tab cannot reach and widgets that hand their focus to a proxy.
    while (!(next->focusPolicy() & Qt::TabFocus) || next->focusProxy())
        next = next->nextInFocusChain();
    return next;
}
