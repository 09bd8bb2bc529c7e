#include "probes.h"

#include <QAbstractItemView>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>

QStringList rows(const QAbstractItemView* list) {
    QStringList texts;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data().toString());
    return texts;
}

bool rowInView(QListWidget* list, int row) {
    list->doItemsLayout();
    const QRect place = list->visualItemRect(list->item(row));
    return place.isValid() && list->viewport()->rect().contains(place);
}

QWidget* nextTabStop(QWidget* control) {
    QWidget* next = control->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus) || next->focusProxy())
        next = next->nextInFocusChain();
    return next;
}

QMap<QString, QByteArray> tree(const QString& hostFolder) {
    QMap<QString, QByteArray> entries;
    const QDir base(hostFolder);
    QDirIterator it(hostFolder,
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relative = base.relativeFilePath(info.filePath());
        if (info.isDir()) {
            entries.insert(relative + QLatin1Char('/'), {});
            continue;
        }
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly))
            entries.insert(relative, file.readAll());
    }
    return entries;
}
