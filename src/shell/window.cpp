/*
 * Provides the common base of the program's windows. Each window owns one client widget on which
 * controls are placed at twip positions, named, and kept at the fixed size they need.
 * captureShared records the shared selection so showsCurrentSelection can later compare against
 * it. Handlers, window switching and ending the program go through runGuarded and WindowRegistry,
 * so failures stay out of the event loop. Showing the window first grows the client area around
 * all its controls.
 */
#include "window.h"

#include "artwork.h"
#include "controls.h"
#include "drives.h"
#include "fonts.h"
#include "help.h"
#include "services.h"
#include "store_error.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QShortcutEvent>
#include <QShowEvent>
#include <QtMath>

QString withoutAccessKey(const QString& caption) {
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An ampersand is dropped and the character after it is kept as it is, so "Save && Close"
        // gives "Save & Close". A final "&" with nothing after it stays.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}

TvWindow::TvWindow(const QString& name, Scope scope) : m_scope(scope), m_client(new QWidget(this)) {
    setObjectName(name);
    // The window is not deleted on close; closeEvent ignores the close and unloads through the
    // registry instead.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowIcon(Artwork::windowIcon());
    setFont(defaultWindowFont());
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    // Controls stand at fixed places, so a larger window would only show empty space: every
    // window keeps the size its controls need and has no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // With a fixed size constraint, the main window takes its layout's size. It therefore follows
    // the client's fixed size, until makeResizable lifts the constraint.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The shortcut acts from any control while this window is active. It calls helpPage() when
    // pressed, so a subclass override applies.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] { Help::showPage(helpPage()); });
}

// Copies four of the five shared values; OwnerName is not kept.
void TvWindow::captureShared() {
    const SharedValues& values = shared();
    m_class = values.CurrentClass;
    m_classPath = values.ClassPath;
    m_student = values.CurrentStudent;
    m_studentFile = values.StudentFile;
}

bool TvWindow::showsCurrentSelection() const {
    if (m_outOfDate)
        return false;
    const SharedValues& values = shared();
    // A Class window compares only the class folder, so a change of student alone leaves it
    // current. A Student window needs both the folder and the grade file to match.
    switch (m_scope) {
    case Scope::None:
        return true;
    case Scope::Class:
        return m_classPath == values.ClassPath;
    case Scope::Student:
        return m_classPath == values.ClassPath && m_studentFile == values.StudentFile;
    }
    return true;
}

void TvWindow::repaintNow() {
    repaint();
}

QImage TvWindow::clientImage() {
    // Let a change just made (a label shown, a colour set) reach the layout first.
    m_client->ensurePolished();
    // grab() renders the client and its visible children only; hidden controls leave no trace in
    // the image.
    return m_client->grab().toImage();
}

void TvWindow::printImage() {
    Services::printer().printImage(clientImage());
}

bool TvWindow::printImageWithout(const QList<QWidget*>& hidden) {
    const auto setShown = [&](bool shown) {
        for (QWidget* control : hidden)
            control->setVisible(shown);
    };
    setShown(false);
    // The controls are shown again before a StoreError is either rethrown or reported. Only
    // PrinterFailure becomes a "Printing cancelled" message.
    try {
        printImage();
    } catch (const StoreError& error) {
        setShown(true);
        if (error.number() != PrinterFailure)
            throw;
        msgBox(QStringLiteral("Printing cancelled"));
        return false;
    }
    setShown(true);
    return true;
}

void TvWindow::unload() {
    WindowRegistry::instance().unload(this);
}

void TvWindow::setOuterSizeTwips(int width, int height) {
    // The old platform's outer size holds a 4-pixel frame on each side, a 22-pixel caption and,
    // when the window has menus, a 20-pixel menu bar, which QMainWindow adds by itself.
    const int frame = 8;
    const int caption = 22;
    // The menu height counts only when the bar already has actions. Menus must therefore be made
    // before this is called, or the client comes out 20 pixels too tall.
    const int menu = menuBar()->actions().isEmpty() ? 0 : 20;
    // For 6000 by 4500 twips with menus: 400 - 8 gives a width of 392, and 300 - 8 - 22 - 20 gives
    // a height of 250. adjustSize then fits the window around that client and Qt's own menu bar.
    m_client->setFixedSize(twips(width) - frame, twips(height) - frame - caption - menu);
    adjustSize();
}

void TvWindow::place(QWidget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    // Positions are absolute within the client. twips() rounds to the nearest pixel, so 100 twips
    // give 7 pixels.
    widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

QLabel* TvWindow::makeLabel(const char* name, const QString& caption, int left, int top, int width,
                            int height) {
    auto* label = new QLabel(caption, m_client);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps a caption containing "<" from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    place(label, name, left, top, width, height);
    return label;
}

ClickableLabel* TvWindow::makeClickableLabel(const char* name, const QString& caption, int left,
                                             int top, int width, int height) {
    auto* label = new ClickableLabel(caption, m_client);
    label->setTextFormat(Qt::PlainText);
    // Strong focus lets the label be reached by Tab as well as by clicking. Its accessible name is
    // the caption as given.
    label->setFocusPolicy(Qt::StrongFocus);
    label->setCursor(Qt::PointingHandCursor);
    label->setAccessibleName(caption);
    place(label, name, left, top, width, height);
    return label;
}

QPushButton* TvWindow::makeButton(const char* name, const QString& caption, int left, int top,
                                  int width, int height) {
    auto* button = new QPushButton(caption, m_client);
    button->setAccessibleName(withoutAccessKey(caption));
    place(button, name, left, top, width, height);
    return button;
}

PictureButton* TvWindow::makePictureButton(const char* name, const QString& caption,
                                           const QIcon& picture, int left, int top, int width,
                                           int height) {
    auto* button = new PictureButton(m_client);
    button->setText(caption);
    button->setIcon(picture);
    // For 1200 by 1200 twips (80 by 80 pixels) the icon side is max(16, min(72, 56)) = 56 pixels,
    // leaving room below it for the caption.
    const int side = qMax(16, qMin(twips(width) - 8, twips(height) - 24));
    button->setIconSize(QSize(side, side));
    button->setAccessibleName(withoutAccessKey(caption));
    place(button, name, left, top, width, height);
    // Today's fonts are wider than the old platform's: a caption that would touch the edges of
    // its button is set a little smaller, down to a size that still reads well.
    const QString text = withoutAccessKey(caption);
    QFont font = button->font();
    const int room = button->width() - 12;
    // Each step takes 0.25 point off. The loop ends once the caption fits in the button's width
    // less 12 pixels, or once the size is no longer above 7 points; a caption still too long at
    // that size stays as it is.
    while (QFontMetrics(font).horizontalAdvance(text) > room && font.pointSizeF() > 7.0)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    button->setFont(font);
    return button;
}

QListWidget* TvWindow::makeList(const char* name, int left, int top, int width, int height) {
    auto* list = new QListWidget(m_client);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line of text in one font: the rows need not be measured one by one.
    list->setUniformItemSizes(true);
    // As list boxes always were: no horizontal scroll bar to cover the last row; a row too long
    // for the list ends in "...".
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideRight);
    place(list, name, left, top, width, height);
    return list;
}

QListView* TvWindow::makeListView(const char* name, QAbstractItemModel* rows, int left, int top,
                                  int width, int height) {
    auto* list = new QListView(m_client);
    // The view does not take ownership of the model; the caller must keep the model alive as long
    // as the list.
    list->setModel(rows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    place(list, name, left, top, width, height);
    return list;
}

QComboBox* TvWindow::makeCombo(const char* name, const QString& text, int left, int top, int width,
                               int height) {
    auto* combo = new QComboBox(m_client);
    combo->setEditable(true);
    // Typed text stays in the edit field and is never added as an item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setEditText(text);
    // The height is raised to at least 315 twips (21 pixels), so a combo box is never drawn too
    // short to show its text.
    place(combo, name, left, top, width, qMax(height, 315));
    return combo;
}

QLineEdit* TvWindow::makeTextBox(const char* name, const QString& text, int left, int top,
                                 int width, int height) {
    auto* box = new QLineEdit(text, m_client);
    place(box, name, left, top, width, height);
    return box;
}

QMenu* TvWindow::makeMenu(const char* name, const QString& caption) {
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    // Both the menu and its title action carry the name, so either can be found by it.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* TvWindow::makeMenuItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QList<QKeySequence> TvWindow::redoKeys() {
    QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::Key_Y)};
    // Ctrl+Y comes first and the platform's Redo keys follow, each only once. A platform that
    // already binds Ctrl+Y adds nothing twice.
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Redo)) {
        if (!keys.contains(key))
            keys.append(key);
    }
    return keys;
}

QAction* TvWindow::makeMenuBarItem(const char* name, const QString& caption) {
    QAction* action = menuBar()->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void TvWindow::preferAccessKeyOf(QAbstractButton* button) {
    m_preferredButton = button;
    // When two controls share an access key, Qt sends the ambiguous shortcut event to the button
    // or to the menu bar, so both are filtered.
    button->installEventFilter(this);
    menuBar()->installEventFilter(this);
}

void TvWindow::setDefaultButton(QAbstractButton* button) {
    m_defaultButton = button;
    // Return and the keypad's Enter each get a window-wide shortcut.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        enter->setContext(Qt::WindowShortcut);
        connect(enter, &QShortcut::activated, this, [this] {
            runGuarded([this] {
                // A focused button of any kind is clicked instead of the default one, so Enter on
                // Cancel cancels.
                if (auto* focused = qobject_cast<QAbstractButton*>(focusWidget()))
                    focused->click();
                else
                    m_defaultButton->click();
            });
        });
    }
}

bool TvWindow::eventFilter(QObject* watched, QEvent* event) {
    if (m_preferredButton && event->type() == QEvent::Shortcut &&
        (watched == m_preferredButton || watched == menuBar())) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        // Only an ambiguous press of the button's own mnemonic is taken, and only while the button
        // is visible. Returning true stops Qt from giving the press to the menu title.
        if (shortcut->isAmbiguous() && m_preferredButton->isVisible() &&
            shortcut->key() == QKeySequence::mnemonic(m_preferredButton->text())) {
            // Focus moves to the button first, as a plain access key would do, and the button is
            // then clicked.
            m_preferredButton->setFocus(Qt::ShortcutFocusReason);
            m_preferredButton->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TvWindow::showsWindow(QAbstractButton* button, const QString& name) {
    // The button is disabled when the registry knows no window of that name. A click shows that
    // window through the registry, guarded.
    button->setEnabled(WindowRegistry::isRegistered(name));
    connect(button, &QAbstractButton::clicked, this,
            [name] { runGuarded([&] { WindowRegistry::instance().show(name); }); });
}

void TvWindow::showsWindow(QAction* item, const QString& name) {
    item->setEnabled(WindowRegistry::isRegistered(name));
    connect(item, &QAction::triggered, this,
            [name] { runGuarded([&] { WindowRegistry::instance().show(name); }); });
}

void TvWindow::endsProgram(QAction* item) {
    connect(item, &QAction::triggered, this,
            [] { runGuarded([] { WindowRegistry::instance().endProgram(); }); });
}

void TvWindow::nameAfterHeading(QWidget* control, const QLabel* heading) {
    nameAfterHeading(control, heading->text());
}

void TvWindow::nameAfterHeading(QWidget* control, const QString& heading) {
    QString name = withoutAccessKey(heading).trimmed();
    // The text is trimmed before the colon is cut, so "Class &name: " gives "Class name".
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    control->setAccessibleName(name);
}

void TvWindow::makeResizable() {
    // Undoes the fixed size constraint set in the constructor and brings back the maximize button.
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
}

void TvWindow::showStudentGrades(const QString& name, const QString& problem) {
    if (!problem.isEmpty()) {
        msgBox(problem + QStringLiteral("\n\nThis student's grades cannot be opened."),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // The grade file is built from the class folder this window loaded with, not from the current
    // shared one. Both shared values are set before the grades window is shown, so it finds this
    // student when it loads.
    shared().StudentFile = Paths::gradeFile(m_classPath, name);
    shared().CurrentStudent = name;
    WindowRegistry::instance().show(WindowIds::StudentGrades);
}

void TvWindow::fitControls() {
    // A window whose controls are laid out sizes itself and may be resized.
    if (m_client->layout())
        return;
    QRect bounds;
    // Hidden children count too, since only direct children of the client are searched and
    // visibility is not checked.
    for (const QWidget* child : m_client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        bounds |= child->geometry();
    const int margin = 6;
    // A button at 300,200 of 100 by 30 pixels has right() 399 and bottom() 229. It needs a client
    // of 406 by 236, unless the minimum is already larger; the client never shrinks below its
    // minimum.
    const QSize needed(qMax(m_client->minimumWidth(), bounds.right() + 1 + margin),
                       qMax(m_client->minimumHeight(), bounds.bottom() + 1 + margin));
    // A fixed size sets the minimum too, so showing the window again with nothing moved resizes
    // nothing.
    if (needed != m_client->minimumSize()) {
        m_client->setFixedSize(needed);
        adjustSize();
    }
}

void TvWindow::showEvent(QShowEvent* event) {
    // Fitting runs before the base show, so the window appears at its final size.
    fitControls();
    QMainWindow::showEvent(event);
}

void TvWindow::closeEvent(QCloseEvent* event) {
    // The close box unloads the window; no handler runs.
    event->ignore();
    unload();
}

QLabel* heading(const QString& caption, QWidget* control, const char* name) {
    // The label is made in the control's parent, beside the control, so the control must already
    // have its parent.
    auto* label = new QLabel(caption, control->parentWidget());
    label->setObjectName(QString::fromLatin1(name));
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A line height of 15.6 pixels gives a minimum height of 16 + 1 = 17 pixels.
    label->setMinimumHeight(qCeil(QFontMetricsF(label->font()).height()) + 1);
    label->setBuddy(control);
    return label;
}
