#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QPair>
#include <QString>
#include <QStringList>

// The text each value of a JSON document is written with, which QJsonDocument does not keep
// (it writes 1e10 as 10000000000 and 2.50 as 2.5): how a reason names a bad value.
class JsonText
{
public:
    explicit JsonText(const QByteArray& json = QByteArray());

    // The text of the value the path leads to (object keys, and array indexes in decimal), as
    // the document writes it; of a key written twice, the last one's, which the parser keeps.
    // Where the document holds no such text, the value as QJsonDocument writes it.
    QString of(const QStringList& path, const QJsonValue& value) const;
    // A value as QJsonDocument writes it, strings in quotes.
    static QString compact(const QJsonValue& value);

    const QByteArray& json() const { return m_json; }

private:
    using Span = QPair<int, int>; // start and length in the document
    class Scanner;

    QByteArray m_json;
    // Found at the first question: most documents are never asked.
    mutable QHash<QStringList, Span> m_spans;
    mutable bool m_scanned = false;
};
