#pragma once

#include "services.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <functional>
#include <optional>

// One message box or input prompt as the program showed it.
struct DialogRecord {
    enum class Kind { Message, Input };
    Kind kind = Kind::Message;
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    // The title as the title bar shows it: "Tallivox" when the program gave none.
    QString title;
    // What the scripted user answered: "Yes", "No", "Cancel", "OK" or the typed text.
    QString answer;
    // The long text shown beneath a message, where it can be scrolled.
    QString details;

    bool operator==(const DialogRecord& other) const {
        return kind == other.kind && text == other.text && buttons == other.buttons &&
               icon == other.icon && title == other.title;
    }
};

// Answers message boxes and input prompts from a script and keeps a transcript. An OK box
// needs no answer; a Yes/No box takes the next queued answer, a prompt the next queued text.
// A box or prompt with nothing queued is answered No or Cancel and counted as unscripted.
class ScriptedDialogs : public Dialogs {
public:
    MsgAnswer message(const QString& text, MsgButtons buttons, MsgIcon icon,
                      const std::optional<QString>& title) override;
    void messageWithDetails(const QString& text, const QString& details, MsgIcon icon,
                            const std::optional<QString>& title) override;
    QString input(const QString& prompt, const std::optional<QString>& title) override;

    void answerYes() { m_answers.enqueue(MsgAnswer::Yes); }
    void answerNo() { m_answers.enqueue(MsgAnswer::No); }
    void answerCancel() { m_answers.enqueue(MsgAnswer::Cancel); }
    // The text typed at the next prompt; "" stands for Cancel.
    void type(const QString& text) { m_inputs.enqueue(text); }

    const QList<DialogRecord>& transcript() const { return m_transcript; }
    QStringList texts() const;
    void clear();
    int unscripted() const { return m_unscripted; }
    // Called while each box is open, before it is answered (to look at the windows beneath).
    std::function<void(const DialogRecord&)> whileShown;

private:
    QQueue<MsgAnswer> m_answers;
    QQueue<QString> m_inputs;
    QList<DialogRecord> m_transcript;
    int m_unscripted = 0;
};

// Shorthands for an expected transcript entry.
DialogRecord msg(const QString& text, MsgIcon icon = MsgIcon::None,
                 const QString& title = QStringLiteral("Tallivox"),
                 MsgButtons buttons = MsgButtons::Ok);
DialogRecord question(const QString& text, const QString& title = QStringLiteral("Tallivox"),
                      MsgButtons buttons = MsgButtons::YesNo);
DialogRecord prompt(const QString& text, const QString& title = QStringLiteral("Tallivox"));

char* toString(const DialogRecord& record);
