#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPainter;

// The application title: the title of every message box and input prompt that names none.
inline QString appTitle() {
    return QStringLiteral("Tallivox");
}

// A Yes/No question must be answered by one of its buttons: Escape and the close box do nothing.
// A question that can also be left alone has Cancel, which Escape and the close box choose.
// ClearKeepCancel asks whether to clear what is stored (answered Yes) or keep it (No).
enum class MsgButtons { Ok, YesNo, YesNoCancel, ClearKeepCancel };
enum class MsgIcon { None, Critical, Exclamation };
enum class MsgAnswer { Ok, Yes, No, Cancel };

// Message boxes and input prompts. Both wait until answered and keep the user away from every
// other window meanwhile.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A title of std::nullopt shows the application title; "" shows an empty title bar.
    virtual MsgAnswer message(const QString& text, MsgButtons buttons, MsgIcon icon,
                              const std::optional<QString>& title) = 0;
    // A message with OK, and beneath it a long text that can be scrolled and copied ("" for
    // none).
    virtual void messageWithDetails(const QString& text, const QString& details, MsgIcon icon,
                                    const std::optional<QString>& title) {
        Q_UNUSED(details);
        message(text, MsgButtons::Ok, icon, title);
    }
    // Returns the typed text as typed on OK, and "" on Cancel.
    virtual QString input(const QString& prompt, const std::optional<QString>& title) = 0;
};

// The default printer. Lines gather into a job that endJob() sends; an image is a job of its
// own. Every page has margins all round, and every page of a job of lines its page number at
// the foot. A printer that cannot print throws StoreError(PrinterFailure).
class Printer {
public:
    virtual ~Printer() = default;
    // Prints one line; column > 1 moves the print position to that character column first.
    virtual void printLine(const QString& text, int column = 1) = 0;
    // Starts a block: the lines printed from here to the next block or the end of the job go
    // onto one page when they fit on one, rather than being split over two.
    virtual void startBlock() {}
    virtual void endJob() = 0;
    virtual void printImage(const QImage& image) = 0;

    // A job whose pages the caller draws: the painter is open on the first page, within the
    // margins, and the device's newPage() begins each further page (false when it cannot).
    using PageDrawer = std::function<void(QPainter& painter, QPagedPaintDevice& device)>;
    virtual void printPages(bool landscape, const PageDrawer& draw) = 0;
};

// Prints nothing: for tools that draw or time the windows without a printer.
class NullPrinter : public Printer {
public:
    void printLine(const QString&, int) override {}
    void endJob() override {}
    void printImage(const QImage&) override {}
    void printPages(bool, const PageDrawer&) override {}
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The platform services in use: the real ones in the program, scripted ones in tests.
namespace Services {
void install(Dialogs* dialogs, Printer* printer, Clock* clock);
Dialogs& dialogs();
Printer& printer();
Clock& clock();
} // namespace Services

// Shorthands for the message box and the input prompt.
MsgAnswer msgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::None, const std::optional<QString>& title = std::nullopt);
QString inputBox(const QString& prompt, const std::optional<QString>& title = std::nullopt);
// Lines as a message lists them: each on a line of its own after a dash.
QString asList(const QStringList& lines);

// The five values through which one window tells the next what is being worked on.
struct SharedValues {
    QString CurrentClass;
    QString ClassPath;
    QString CurrentStudent;
    QString StudentFile;
    QString OwnerName;
};
SharedValues& shared();

// The maker's web address, shown wherever the product names its home.
inline QString productWebAddress() {
    return QStringLiteral("www.corvantis.example");
}
