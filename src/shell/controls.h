#pragma once

#include <QLabel>
#include <QToolButton>

class QComboBox;
class QListWidget;
class QListWidgetItem;

// The text of a list's selected row; "" when no row is selected.
QString selectedRowText(const QListWidget* list);

// Adds a name read from a file as a row. A name too long to be a file name is shown cut short
// and marked, so that it is never made into a path; returns false for such a name.
bool addNameRow(QComboBox* box, const QString& name);
// True when the box shows the text of a row that addNameRow() cut short.
bool showsCutShortName(const QComboBox* box);
// The same for the rows of a list: true when its selected row was cut short.
bool addNameRow(QListWidget* list, const QString& name);
// A row of a name for a list, cut short and marked as addNameRow() does.
QListWidgetItem* makeNameRow(const QString& name);
bool selectedRowIsCutShort(const QListWidget* list);

// A label or picture that runs a handler when clicked (keypad keys, the logo). It takes the
// keyboard focus, draws it, and is a button to screen readers.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// A command button that shows a picture above its caption.
class PictureButton : public QToolButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);
};
