/*
 * Helpers for rows of names in combo boxes and lists, and two small controls: a label that acts as
 * a button and a command button with a picture. A name that Names::isTooLong rejects is added in
 * its Names::cutShort form and marked in a private item-data role, so callers can later ask
 * whether the shown or selected row is such a name. ClickableLabel emits clicked() from three
 * sources: a left-button release inside it, Space or Enter, and a screen reader's press action.
 * Building the first ClickableLabel installs an accessibility factory that presents such labels as
 * push buttons.
 */
#include "controls.h"

#include "names.h"

#include <QComboBox>

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

QString selectedRowText(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

namespace {
// What a screen reader meets: a push button named by its accessible name or its text, whose
// press action clicks it.
class ClickableLabelAccessible : public QAccessibleWidget {
public:
    explicit ClickableLabelAccessible(ClickableLabel* label)
        : QAccessibleWidget(label, QAccessible::Button) {}

    // Only an empty Name is replaced, and only by the label's visible text, so a picture label
    // with neither an accessible name nor text stays unnamed.
    QString text(QAccessible::Text kind) const override {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            text = label()->text();
        return text;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // Emits the same signal as a mouse click or key press, so a handler cannot tell which one
    // pressed it.
    void doAction(const QString& action) override {
        if (action == pressAction())
            emit label()->clicked();
    }

private:
    ClickableLabel* label() const { return static_cast<ClickableLabel*>(widget()); }
};

// Returning nullptr for any other object leaves it to Qt's own interfaces.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    if (className == QStringLiteral("ClickableLabel") && object && object->isWidgetType())
        return new ClickableLabelAccessible(static_cast<ClickableLabel*>(object));
    return nullptr;
}
} // namespace

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // A function-local static is initialised once, at the first label built, so the factory is
    // installed once however many labels exist.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Pressing the button on the label and releasing it elsewhere does not click it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void ClickableLabel::keyPressEvent(QKeyEvent* event) {
    // A clickable label can take keyboard focus; Space and Enter press it.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickableLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // A dotted frame, as the old platform marked the focus; drawn whatever the style, since a
    // label has no focus look of its own.
    QPainter painter(this);
    painter.setPen(QPen(palette().color(foregroundRole()), 1, Qt::DotLine));
    // Shrinking by one pixel keeps the right and bottom edges of the frame inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

PictureButton::PictureButton(QWidget* parent) : QToolButton(parent) {
    // Strong focus lets both Tab and a click give the button the keyboard focus.
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(false);
    setFocusPolicy(Qt::StrongFocus);
}

namespace {
constexpr int cutShortRole = Qt::UserRole + 1;
}

// Returns true when the name went in whole; otherwise the cut-short text goes in and the new last
// row, at count() - 1, is marked.
bool addNameRow(QComboBox* box, const QString& name) {
    if (!Names::isTooLong(name)) {
        box->addItem(name);
        return true;
    }
    box->addItem(Names::cutShort(name));
    box->setItemData(box->count() - 1, true, cutShortRole);
    return false;
}

bool showsCutShortName(const QComboBox* box) {
    const QString text = box->currentText();
    // The current text is matched against every row, and only a marked row with the same text
    // makes the answer true.
    for (int row = 0; row < box->count(); ++row) {
        if (box->itemText(row) == text && box->itemData(row, cutShortRole).toBool())
            return true;
    }
    return false;
}

// The caller owns the returned item until it is added to a list.
QListWidgetItem* makeNameRow(const QString& name) {
    if (!Names::isTooLong(name))
        return new QListWidgetItem(name);
    auto* row = new QListWidgetItem(Names::cutShort(name));
    row->setData(cutShortRole, true);
    return row;
}

bool addNameRow(QListWidget* list, const QString& name) {
    QListWidgetItem* row = makeNameRow(name);
    list->addItem(row);
    // The answer comes from the mark on the new row: true for a name added whole.
    return !row->data(cutShortRole).toBool();
}

bool selectedRowIsCutShort(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    // Only the first selected item is checked.
    return !selected.isEmpty() && selected.first()->data(cutShortRole).toBool();
}
