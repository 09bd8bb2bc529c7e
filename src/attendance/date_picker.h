#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

// A date field: the teacher types a whole date, with or without leading zeros, or picks a day
// from the calendar that drops down (the button, Alt+Down or F4). A text that is not a date is
// never turned into another day: the field shows that it is refused and date() is invalid
// until a date stands in it again.
class DatePicker : public QWidget {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    // The date in the field; invalid while its text is not a whole date within the range.
    QDate date() const;
    // date() for a step that is about to use it: when the text is not a date, the field also
    // shows that it is refused.
    QDate dateToUse();
    void setDate(const QDate& date);
    QString text() const;
    void setDateRange(const QDate& first, const QDate& last);
    // Whether the field shows its text as refused (a finished text that is not a date).
    bool showsRefusal() const { return m_refused; }

    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* dropButton() const { return m_drop; }
    QCalendarWidget* calendarWidget() const { return m_calendar; }
    void showCalendar();

signals:
    void dateChanged(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pick(const QDate& date);
    void showRefusal(bool refused);

    QLineEdit* m_edit;
    QToolButton* m_drop;
    QCalendarWidget* m_calendar;
    QDate m_first;
    QDate m_last;
    bool m_refused = false;
};
