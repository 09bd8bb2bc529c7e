#pragma once

#include "controls.h"
#include "guard.h"
#include "window_registry.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListView;
class QAbstractItemModel;
class QMenu;
class QAction;
class QAbstractButton;
class QPushButton;

// Twips to logical pixels: 15 twips make one pixel.
constexpr int twips(int value) {
    return (value + 7) / 15;
}

// The base of every window of the program: its load step, the window operations (show, unload,
// run the load step again, repaint, print its image), controls placed in twips and named, a
// guarded way to connect handlers, F1 for help, and the close box that unloads.
class TvWindow : public QMainWindow {
    Q_OBJECT
public:
    // What the window shows: nothing of a class, one class, or one student of a class. A window
    // keeps what was current when it loaded; showing it after the selection moved loads it
    // afresh.
    enum class Scope { None, Class, Student };

    TvWindow(const QString& name, Scope scope = Scope::None);

    QString windowName() const { return objectName(); }
    Scope scope() const { return m_scope; }

    // The window's load step; WindowRegistry runs it when the window is created.
    virtual void loadStep() {}
    // Runs the load step on the window as it is; controls keep their contents.
    void runLoadStepAgain() { loadStep(); }
    void repaintNow();
    // The client area as it looks now, visible controls only.
    QImage clientImage();
    // Sends clientImage() to the printer as one page; throws StoreError(PrinterFailure).
    void printImage();
    // Prints the window's image with these controls hidden, then shows them again. A printer
    // failure is told as "Printing cancelled" and returns false; other failures pass on.
    bool printImageWithout(const QList<QWidget*>& hidden);
    // Unloads this window (the registry discards it).
    void unload();

    // The selection captured when the window loaded.
    QString loadedClass() const { return m_class; }
    QString loadedClassPath() const { return m_classPath; }
    QString loadedStudent() const { return m_student; }
    QString loadedStudentFile() const { return m_studentFile; }
    // False also when the window was marked out of date: the next show loads it afresh.
    bool showsCurrentSelection() const;
    // Another window changed a file that this one shows.
    void markOutOfDate() { m_outOfDate = true; }
    void captureShared();

    // While shown, the window stays in front of the program's other windows: message boxes
    // and prompts belong to it, so the window system raises it with each of them.
    void keepInFront() { m_keepsInFront = true; }
    bool keepsInFront() const { return m_keepsInFront; }

    // Another window wrote a student's grade file: a window that shows the grades reads them
    // again.
    virtual void gradeFileChanged(const QString& gradeFile) { Q_UNUSED(gradeFile); }
    // Another window saved the grading policy of the class with this folder: a window that
    // shows grades worked out by it works them out again.
    virtual void policyChanged(const QString& classPath) { Q_UNUSED(classPath); }
    // Another window saved the data folder's school year, or closed or reopened one of its
    // grading periods: a window that shows period figures reads them again.
    virtual void schoolYearChanged() {}
    // Another window changed when a piece of the class's work is assigned or due: a window that
    // shows the dates, or figures of the periods the work counts in, reads them again.
    virtual void workDatesChanged(const QString& classPath) { Q_UNUSED(classPath); }
    // A class was deleted: a window that lists the classes no longer lists it.
    virtual void classRemoved(const QString& name) { Q_UNUSED(name); }
    // A class was made by another window: a window that lists the classes lists it too.
    virtual void classAdded(const QString& name) { Q_UNUSED(name); }

    // The help page that F1 opens from this window.
    virtual QString helpPage() const { return windowName(); }

    // Runs a handler so that no failure escapes to the event loop.
    template <class W> void run(void (W::*handler)()) {
        runGuarded([this, handler] { (static_cast<W*>(this)->*handler)(); });
    }

protected:
    // For a window whose controls are laid out rather than placed: the teacher may resize and
    // maximize it.
    void makeResizable();
    // Opens the grades window of a student of this window's class; when the student's files
    // cannot be opened, tells the teacher the problem instead.
    void showStudentGrades(const QString& name, const QString& problem);
    QWidget* client() const { return m_client; }
    // The window's outer size in twips, as the old platform measured it (frame, caption and
    // menu bar included).
    void setOuterSizeTwips(int width, int height);

    // Controls, placed at left, top, width and height in twips and named.
    QLabel* makeLabel(const char* name, const QString& caption, int left, int top, int width,
                      int height);
    ClickableLabel* makeClickableLabel(const char* name, const QString& caption, int left, int top,
                                       int width, int height);
    QPushButton* makeButton(const char* name, const QString& caption, int left, int top, int width,
                            int height);
    PictureButton* makePictureButton(const char* name, const QString& caption, const QIcon& picture,
                                     int left, int top, int width, int height);
    QListWidget* makeList(const char* name, int left, int top, int width, int height);
    // A list that shows the rows of a model; for lists of many rows.
    QListView* makeListView(const char* name, QAbstractItemModel* rows, int left, int top,
                            int width, int height);
    QComboBox* makeCombo(const char* name, const QString& text, int left, int top, int width,
                         int height);
    QLineEdit* makeTextBox(const char* name, const QString& text, int left, int top, int width,
                           int height);
    QMenu* makeMenu(const char* name, const QString& caption);
    QAction* makeMenuItem(QMenu* menu, const char* name, const QString& caption);
    // The keys of Redo: Ctrl+Y as the spreadsheets have it, and the desktop's own beside it.
    static QList<QKeySequence> redoKeys();
    // A menu title that acts when clicked and has no items.
    QAction* makeMenuBarItem(const char* name, const QString& caption);

    // Makes a button or menu item show the named window; it is disabled when that window is
    // not part of the program.
    void showsWindow(QAbstractButton* button, const QString& name);
    void showsWindow(QAction* item, const QString& name);
    // Makes a menu item end the whole program at once.
    void endsProgram(QAction* item);

    // Connects a signal to a handler of this window, guarded.
    template <class Sender, class Signal, class W>
    void on(Sender* sender, Signal signal, void (W::*handler)()) {
        connect(sender, signal, this, [this, handler] { run(handler); });
    }
    // The window's main button takes every press of its access key while it is shown, also when
    // a menu title shares the letter; Qt would otherwise let the two take turns, so that a press
    // sometimes only moves the focus ("&Add Class" and "&About" share Alt+A).
    void preferAccessKeyOf(QAbstractButton* button);
    // Enter presses the focused button, or this one when no button has the focus (picture
    // buttons are tool buttons, which have no default of their own).
    void setDefaultButton(QAbstractButton* button);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A control without a caption of its own is named for screen readers by its heading.
    static void nameAfterHeading(QWidget* control, const QLabel* heading);
    static void nameAfterHeading(QWidget* control, const QString& heading);

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // Grows the client area to hold every control, shown or hidden, with a small margin: the
    // old platform's fonts and frames were smaller than today's. Showing the window does it.
    void fitControls();

private:
    void place(QWidget* widget, const char* name, int left, int top, int width, int height);

    Scope m_scope;
    QWidget* m_client;
    QAbstractButton* m_preferredButton = nullptr;
    QAbstractButton* m_defaultButton = nullptr;
    bool m_keepsInFront = false;
    QString m_class;
    QString m_classPath;
    QString m_student;
    QString m_studentFile;
    bool m_outOfDate = false;
};

// Text without the access-key ampersands ("E&xit" reads "Exit").
QString withoutAccessKey(const QString& caption);

// A control of a window that is laid out, named as the others of the program are: its object
// name, and to a screen reader its caption without the access key.
template <class Control> Control* named(Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    control->setAccessibleName(withoutAccessKey(control->text()));
    return control;
}

// The heading of a control of a laid-out window, whose access key reaches the control. A heading
// keeps its height when the window is small, and a pixel to spare, since its line rounds up on a
// high-density screen.
QLabel* heading(const QString& caption, QWidget* control, const char* name);
