#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <array>

// Short texts read lately, by their hash. A grade book's cells repeat the same few grades, and a
// repeated text shares the characters of the one before instead of keeping its own: a cell then
// costs its place in its row and nothing more. A fixed number of them, so that a file of texts
// that never repeat costs no more than it did.
class RecentTexts {
public:
    // The text at its own size, sharing its characters with the last text of its hash when the
    // two are the same.
    QString shared(QStringView text) {
        if (text.isEmpty())
            return {};
        if (text.size() > longest)
            return text.toString();
        QString& recent = m_texts[qHash(text) % m_texts.size()];
        if (recent != text)
            recent = text.toString();
        return recent;
    }

private:
    // Longer texts are seldom the same twice; names and comments are not worth the look-up.
    static constexpr qsizetype longest = 16;
    std::array<QString, 1024> m_texts;
};
