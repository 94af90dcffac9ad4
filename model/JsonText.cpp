/*
 * Finds, for each value of a JSON document, where the document writes it, so that a message can
 * quote a value exactly as written. JsonText::of scans the text once, on its first call, with a
 * Scanner that walks the document recursively from the root. The Scanner records a start and
 * length under each path of object keys and decimal array indexes, and later calls only look the
 * path up. A path with no recorded text falls back to compact, which covers paths past the point
 * where the scan stopped.
 */
#include "model/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>

// Walks a document QJsonDocument has read, noting where each value is written.
class JsonText::Scanner
{
public:
    Scanner(const QByteArray& json, QHash<QStringList, Span>& spans)
        : m_json(json)
        , m_spans(spans)
    {
    }

    // False where the text is not the JSON expected: what was found before stays.
    bool value(const QStringList& path, int depth)
    {
        skipSpace();
        // Past the depth limit, or at the end of the text, the scan stops; spans noted before this
        // stay.
        if (depth > kDeepest || m_at >= m_json.size())
            return false;
        const int start = m_at;
        bool read = false;
        switch (m_json.at(m_at)) {
        case '{':
            read = object(path, depth);
            break;
        case '[':
            read = array(path, depth);
            break;
        case '"':
            read = string();
            break;
        default:
            read = scalar();
            break;
        }
        // A value's span is noted only after all its text, children included, has been read, so a
        // container that fails midway gets no span while its earlier children keep theirs.
        if (read)
            note(path, Span(start, m_at - start));
        return read;
    }

private:
    // QJsonDocument reads no deeper.
    static constexpr int kDeepest = 1024;

    void skipSpace()
    {
        while (m_at < m_json.size() && QByteArrayLiteral(" \t\r\n").contains(m_json.at(m_at)))
            ++m_at;
    }

    bool take(char c)
    {
        skipSpace();
        if (m_at >= m_json.size() || m_json.at(m_at) != c)
            return false;
        ++m_at;
        return true;
    }

    bool string()
    {
        ++m_at; // the opening quote
        while (m_at < m_json.size() && m_json.at(m_at) != '"')
            m_at += m_json.at(m_at) == '\\' ? 2 : 1;
        if (m_at >= m_json.size())
            return false;
        ++m_at;
        return true;
    }

    // A number, true, false or null: up to the next delimiter.
    bool scalar()
    {
        const int start = m_at;
        // Nothing of the literal itself is checked: whatever runs up to a comma, bracket, brace or
        // whitespace is taken as the value's text.
        while (m_at < m_json.size() && !QByteArrayLiteral(",]} \t\r\n").contains(m_json.at(m_at)))
            ++m_at;
        return m_at > start;
    }

    // The key at m_at, its escapes read as the parser reads them.
    bool key(QString& name)
    {
        skipSpace();
        const int start = m_at;
        if (m_at >= m_json.size() || m_json.at(m_at) != '"' || !string())
            return false;
        const QByteArray text = m_json.mid(start, m_at - start);
        if (!text.contains('\\')) {
            name = QString::fromUtf8(text.mid(1, text.size() - 2));
            return true;
        }
        // Wrapping the quoted key in brackets lets QJsonDocument decode its escapes exactly as it
        // did while parsing; for example, the key "a\"b" becomes a"b.
        name = QJsonDocument::fromJson('[' + text + ']').array().at(0).toString();
        return true;
    }

    bool object(const QStringList& path, int depth)
    {
        ++m_at;
        if (take('}'))
            return true;
        do {
            QString name;
            if (!key(name) || !take(':'))
                return false;
            // A key written again replaces all that was under it.
            const QStringList inner = path + QStringList{name};
            // Without this, {"a":{"b":1},"a":2} would keep a span for a/b pointing at the 1,
            // although the parser kept only the later "a".
            if (m_spans.contains(inner))
                forget(inner);
            if (!value(inner, depth + 1))
                return false;
        } while (take(','));
        return take('}');
    }

    bool array(const QStringList& path, int depth)
    {
        ++m_at;
        if (take(']'))
            return true;
        int index = 0;
        do {
            if (!value(path + QStringList{QString::number(index++)}, depth + 1))
                return false;
        } while (take(','));
        return take(']');
    }

    void note(const QStringList& path, const Span& span) { m_spans.insert(path, span); }

    void forget(const QStringList& path)
    {
        for (auto it = m_spans.begin(); it != m_spans.end();) {
            // A prefix test: the path itself and every path below it are dropped.
            if (it.key().mid(0, path.size()) == path)
                it = m_spans.erase(it);
            else
                ++it;
        }
    }

    const QByteArray& m_json;
    QHash<QStringList, Span>& m_spans;
    int m_at = 0;
};

JsonText::JsonText(const QByteArray& json)
    : m_json(json)
{
}

QString JsonText::of(const QStringList& path, const QJsonValue& value) const
{
    if (!m_scanned) {
        // The flag is set before scanning, so a scan that stops early is not repeated on the next
        // call.
        m_scanned = true;
        Scanner(m_json, m_spans).value(QStringList(), 0);
    }
    const auto span = m_spans.constFind(path);
    if (span == m_spans.constEnd())
        return compact(value);
    return QString::fromUtf8(m_json.mid(span->first, span->second));
}

QString JsonText::compact(const QJsonValue& value)
{
    // The value is wrapped in an array because QJsonDocument writes only arrays and objects;
    // stripping the brackets leaves the value, so 2.5 becomes [2.5] and then 2.5.
    const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(list.mid(1, list.size() - 2));
}
