/*
 * A date field made of a line edit, a drop button and a popup calendar whose picked day fills the
 * edit. The edit's text is the only store of the date: date() reads it again on every call and
 * accepts it only within the range given to setDateRange. dateChanged is emitted when setDate
 * succeeds, or when an edit turns the text into a valid date. A text that is not valid only
 * changes how the field looks, never the date.
 */
#include "date_picker.h"

#include "formats.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

DatePicker::DatePicker(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_drop(new QToolButton(this)),
      m_calendar(new QCalendarWidget(this)), m_first(1, 1, 1), m_last(9999, 12, 31) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_drop);
    setFocusProxy(m_edit);
    m_edit->setObjectName(QStringLiteral("qt_datepicker_lineedit"));

    m_drop->setArrowType(Qt::DownArrow);
    // Keeping the button out of the Tab order leaves the keyboard to open the calendar through F4
    // or Alt+Down on the edit.
    m_drop->setFocusPolicy(Qt::NoFocus);
    m_drop->setToolTip(QStringLiteral("Choose the date from a calendar"));
    m_drop->setAccessibleName(m_drop->toolTip());
    connect(m_drop, &QToolButton::clicked, this, &DatePicker::showCalendar);

    // As a popup, the calendar shows as its own top-level window and closes when a click lands
    // outside it, while it still belongs to the picker.
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setGridVisible(true);
    m_calendar->hide();
    connect(m_calendar, &QCalendarWidget::clicked, this, &DatePicker::pick);
    // clicked covers a mouse pick and activated covers Enter or a double click, so both end in
    // pick.
    connect(m_calendar, &QCalendarWidget::activated, this, &DatePicker::pick);

    m_edit->installEventFilter(this);
    // A date that is whole again clears the refusal at once; the refusal itself waits until
    // the teacher has finished typing, so that a date half typed is not called wrong.
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        const QDate typed = date();
        if (typed.isValid()) {
            showRefusal(false);
            emit dateChanged(typed);
        }
    });
    connect(m_edit, &QLineEdit::editingFinished, this, [this] { showRefusal(!date().isValid()); });
}

QDate DatePicker::date() const {
    const QDate typed = Formats::readShortDate(m_edit->text());
    // A date outside the range counts as invalid, just like text that is not a date. With a range
    // of 1 September to 30 June, a typed 4 July gives an invalid QDate.
    return typed.isValid() && typed >= m_first && typed <= m_last ? typed : QDate();
}

QDate DatePicker::dateToUse() {
    const QDate typed = date();
    showRefusal(!typed.isValid());
    return typed;
}

void DatePicker::setDate(const QDate& date) {
    // An out-of-range date is ignored: the text stays as it was and nothing is emitted.
    if (!date.isValid() || date < m_first || date > m_last)
        return;
    m_edit->setText(Formats::shortDate(date));
    showRefusal(false);
    emit dateChanged(date);
}

QString DatePicker::text() const {
    return m_edit->text();
}

void DatePicker::setDateRange(const QDate& first, const QDate& last) {
    m_first = first;
    m_last = last;
    m_calendar->setDateRange(first, last);
}

void DatePicker::showCalendar() {
    const QDate shown = date();
    // When the text is not a valid date, the calendar keeps its previous selection.
    if (shown.isValid())
        m_calendar->setSelectedDate(shown);
    m_calendar->adjustSize();
    // The popup is top-level, so its place is given in screen coordinates, just below the picker's
    // bottom edge.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DatePicker::pick(const QDate& date) {
    m_calendar->hide();
    // The calendar shares the picker's range, so a picked day passes setDate's check, clears any
    // refusal and emits dateChanged.
    setDate(date);
    m_edit->setFocus(Qt::PopupFocusReason);
    m_edit->selectAll();
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F4 ||
            (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier)) {
            showCalendar();
            // Returning true consumes the key, so the line edit does not act on F4 or Alt+Down as
            // well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DatePicker::showRefusal(bool refused) {
    // The style and tooltip are rewritten only when the refused state actually changes.
    if (refused == m_refused)
        return;
    m_refused = refused;
    // Red text on a pale red ground, and a tooltip that says why.
    m_edit->setStyleSheet(refused ? QStringLiteral("QLineEdit { color: #a00000; background: "
                                                   "#ffe4e4; border: 1px solid #c00000; }")
                                  : QString());
    m_edit->setToolTip(refused ? QStringLiteral("Not a date. Type it as %1, or choose it from "
                                                "the calendar.")
                                     .arg(Formats::shortDate(QDate(2005, 6, 24)))
                               : QString());
}
