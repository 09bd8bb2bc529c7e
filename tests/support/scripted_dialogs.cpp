/*
 * Stands in for the program's message boxes and prompts. Each call builds a DialogRecord, lets
 * whileShown look at it, takes an answer from the matching queue, and appends the answered record
 * to the transcript. The msg, question and prompt helpers build the records tests compare against,
 * and toString lets QTest print them on a mismatch.
 */
#include "scripted_dialogs.h"

#include <QtTest>

MsgAnswer ScriptedDialogs::message(const QString& text, MsgButtons buttons, MsgIcon icon,
                                   const std::optional<QString>& title) {
    DialogRecord record{DialogRecord::Kind::Message, text, buttons, icon,
                        title.value_or(appTitle()),  {},   {}};
    // The record handed to whileShown has no answer yet.
    if (whileShown)
        whileShown(record);
    MsgAnswer answer = MsgAnswer::Ok;
    // An OK-only box never consumes a queued answer, so queued answers stay lined up with the
    // boxes that ask something.
    if (buttons != MsgButtons::Ok) {
        if (m_answers.isEmpty()) {
            ++m_unscripted;
            answer = MsgAnswer::No;
        } else {
            answer = m_answers.dequeue();
        }
        // Any answer other than Yes or No is recorded as "Cancel".
        record.answer = answer == MsgAnswer::Yes  ? QStringLiteral("Yes")
                        : answer == MsgAnswer::No ? QStringLiteral("No")
                                                  : QStringLiteral("Cancel");
    } else {
        record.answer = QStringLiteral("OK");
    }
    m_transcript.append(record);
    return answer;
}

void ScriptedDialogs::messageWithDetails(const QString& text, const QString& details, MsgIcon icon,
                                         const std::optional<QString>& title) {
    // Relies on message having just appended its record, so last() is this box.
    message(text, MsgButtons::Ok, icon, title);
    m_transcript.last().details = details;
}

QString ScriptedDialogs::input(const QString& prompt, const std::optional<QString>& title) {
    DialogRecord record{DialogRecord::Kind::Input,
                        prompt,
                        MsgButtons::Ok,
                        MsgIcon::None,
                        title.value_or(appTitle()),
                        {},
                        {}};
    if (whileShown)
        whileShown(record);
    QString typed;
    // Without queued text the prompt counts as unscripted and returns an empty string.
    if (m_inputs.isEmpty())
        ++m_unscripted;
    else
        typed = m_inputs.dequeue();
    record.answer = typed;
    m_transcript.append(record);
    return typed;
}

QStringList ScriptedDialogs::texts() const {
    QStringList list;
    for (const auto& record : m_transcript)
        list.append(record.text);
    return list;
}

// whileShown is left as set.
void ScriptedDialogs::clear() {
    m_answers.clear();
    m_inputs.clear();
    m_transcript.clear();
    m_unscripted = 0;
}

DialogRecord msg(const QString& text, MsgIcon icon, const QString& title, MsgButtons buttons) {
    // The answer and details stay empty; operator== ignores both, so expected records match
    // whatever was answered.
    return {DialogRecord::Kind::Message, text, buttons, icon, title, {}, {}};
}

DialogRecord question(const QString& text, const QString& title, MsgButtons buttons) {
    return {DialogRecord::Kind::Message, text, buttons, MsgIcon::None, title, {}, {}};
}

DialogRecord prompt(const QString& text, const QString& title) {
    return {DialogRecord::Kind::Input, text, MsgButtons::Ok, MsgIcon::None, title, {}, {}};
}

char* toString(const DialogRecord& record) {
    // Indexed by the icon enum's integer value.
    static const char* icons[] = {"none", "critical", "exclamation"};
    const QString kind = record.kind == DialogRecord::Kind::Input ? QStringLiteral("prompt")
                                                                  : QStringLiteral("message");
    const QString text =
        QStringLiteral("%1 \"%2\" (%3; icon %4; title \"%5\")")
            .arg(kind, record.text,
                 record.buttons == MsgButtons::YesNo         ? QStringLiteral("Yes/No")
                 : record.buttons == MsgButtons::YesNoCancel ? QStringLiteral("Yes/No/Cancel")
                 : record.buttons == MsgButtons::ClearKeepCancel
                     ? QStringLiteral("Clear/Keep/Cancel")
                     : QStringLiteral("OK"),
                 QString::fromLatin1(icons[int(record.icon)]), record.title);
    // QTest frees the returned string with delete[], which matches qstrdup's allocation.
    return qstrdup(text.toUtf8().constData());
}
