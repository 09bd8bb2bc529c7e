#include "calendar_list.h"

#include "drives.h"
#include "file_ops.h"
#include "record_reader.h"
#include "services.h"
#include "store_error.h"

#include <QListWidget>

namespace CalendarList {
void appendRows(QListWidget* list) {
    const QString file = Paths::calendarFile();
    // No reminder has been entered yet: the first entry makes the file.
    if (!FileOps::exists(file))
        return;
    try {
        RecordReader reader(file);
        while (!reader.atEnd())
            list->addItem(reader.readText());
        // The newest reminders are the last rows: they are the ones in view.
        if (list->count() > 0)
            list->scrollToItem(list->item(list->count() - 1));
    } catch (const StoreError& error) {
        msgBox(QStringLiteral("The calender could not be read completely. Tallivox shows the "
                              "reminders it could read; the calender file was not changed.\n\n%1")
                   .arg(error.detail()),
               MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Calender"));
    }
}
} // namespace CalendarList
