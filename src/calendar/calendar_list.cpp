#include "calendar_list.h"

#include "calendar_file.h"
#include "services.h"
#include "store_error.h"

#include <QListWidget>

namespace CalendarList {
void appendRows(QListWidget* list) {
    // No reminder has been entered yet: the first entry makes the file.
    if (!CalendarFile::exists())
        return;
    try {
        CalendarFile::readEach([list](QString&& value) { list->addItem(value); });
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
