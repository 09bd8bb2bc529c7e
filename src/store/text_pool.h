#pragma once

#include <QList>
#include <QString>

// Keeps one copy of each text it is given, so that the records of a class that hold the same
// description or the same grade share one string instead of each holding a copy of its own:
// a class of thousands of students repeats a few hundred texts millions of times. The strings
// it gives refer to the copies it keeps, without a count of their users, so that handing them
// around costs nothing: they must not outlive the pool. It keeps at most `limit` texts; beyond
// that each new text is given as a string of its own. It takes plain ASCII texts, as nearly
// every record file holds; a reader of other files makes its strings itself.
class TextPool {
public:
    explicit TextPool(qsizetype limit = 1 << 16);

    // A string equal to `text`, referring to the copy kept from before or to one kept from now on.
    QString take(QLatin1StringView text);

private:
    // A place in the table: the high half of the text's hash, and which kept text it is (its
    // index plus one; 0 in a free place). Small, so that the table stays in the fastest cache.
    struct Slot {
        quint32 tag = 0;
        quint32 entry = 0;
    };
    void grow();

    // Open addressing with linear probing; a power of two in size, never more than half full.
    QList<Slot> m_slots;
    QList<QString> m_texts;
    QList<quint64> m_hashes;
    qsizetype m_limit;
};
