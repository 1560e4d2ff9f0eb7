/*
 * Splits an answer written in a small Markdown-like syntax into text, bullet and numbered blocks,
 * and renders such text as HTML. blocks() works line by line and leaves inline marks and code
 * fences in the text; inlineHtml() and paragraphHtml() render them, the second also treating
 * fenced lines as code. Both use one recursive scanner for inline marks, which escapes what it
 * copies from the input and writes the tags itself. Marks without a partner stay as plain text,
 * and opensLink() decides which addresses become links.
 */
#include "copilot/copilot_answer_text.h"

namespace vx::CopilotAnswerText {

namespace {

// Only ASCII digits count; QChar::isDigit() would take those of other scripts too.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// "12. text" or "3) text": the marker and the text; false when not an item.
bool numbered(const QString &trimmed, QString &marker, QString &text)
{
    qsizetype digits = 0;
    while (digits < trimmed.size() && isDigit(trimmed.at(digits))) {
        ++digits;
    }
    // Something must follow the mark, so "12." alone is no item. "12. text" has two digits: the
    // marker is the first three characters and the text starts at index 4.
    if (digits == 0 || digits + 1 >= trimmed.size()) {
        return false;
    }
    const QChar mark = trimmed.at(digits);
    if (mark != QLatin1Char('.') && mark != QLatin1Char(')')) {
        return false;
    }
    if (trimmed.at(digits + 1) != QLatin1Char(' ')) {
        return false;
    }
    marker = trimmed.left(digits + 1);
    text = trimmed.mid(digits + 2);
    return true;
}

// Works in a single pass, so the ampersand of a replacement is not escaped again. The quotation
// mark is included because the result also goes into a quoted link attribute.
QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\n':
            out += QLatin1String("<br/>");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Holds only a reference to the text, so the string must outlive the scanner. Positions in its
// methods are indices into that whole text, with the end excluded.
class Inline {
public:
    explicit Inline(const QString &text) : m_text(text) {}

    QString html(qsizetype from, qsizetype to) const
    {
        QString out;
        qsizetype i = from;
        // `plain` is where the text not yet written begins. A branch that writes markup first
        // flushes up to `i`, then sets both past what it consumed; skipping either step would lose
        // or repeat text.
        qsizetype plain = from;
        const auto flush = [&](qsizetype until) {
            out += escaped(QStringView(m_text).mid(plain, until - plain));
        };
        while (i < to) {
            const QChar c = m_text.at(i);
            // A backslash works only before punctuation: "\*" gives a bare asterisk, while before
            // a letter it stays in the text.
            if (c == QLatin1Char('\\') && i + 1 < to && m_text.at(i + 1).isPunct()) {
                flush(i);
                out += escaped(QStringView(m_text).mid(i + 1, 1));
                i += 2;
                plain = i;
                continue;
            }
            if (c == QLatin1Char('`')) {
                const qsizetype close = m_text.indexOf(QLatin1Char('`'), i + 1);
                // Code is copied without looking for marks inside it. With no closing backtick
                // before `to`, this one is plain text.
                if (close >= 0 && close < to) {
                    flush(i);
                    out += QLatin1String("<code>") + escaped(QStringView(m_text).mid(i + 1, close - i - 1)) +
                           QLatin1String("</code>");
                    i = close + 1;
                    plain = i;
                    continue;
                }
            }
            if (c == QLatin1Char('[')) {
                qsizetype end = 0;
                QString label;
                QString address;
                if (link(i, to, end, label, address)) {
                    flush(i);
                    const QUrl url(address, QUrl::StrictMode);
                    const qsizetype labelFrom = i + 1;
                    // The label is an unchanged slice of the text, so its size also gives the end
                    // of the range to scan for nested marks.
                    const QString inner = html(labelFrom, labelFrom + label.size());
                    if (opensLink(url)) {
                        out += QLatin1String("<a href=\"") + escaped(url.toString(QUrl::FullyEncoded)) +
                               QLatin1String("\">") + inner + QLatin1String("</a>");
                    } else {
                        // A refused address disappears and only its label is shown.
                        out += inner;
                    }
                    i = end;
                    plain = i;
                    continue;
                }
            }
            if (c == QLatin1Char('*') || c == QLatin1Char('_')) {
                const bool strong = i + 1 < to && m_text.at(i + 1) == c;
                const qsizetype width = strong ? 2 : 1;
                // "**bold**" opens at 0 with width 2, so the search starts at 2 and finds 6; the
                // inside is 2 to 6 and scanning goes on at 8.
                const qsizetype close = closer(i + width, to, c, strong);
                if (close >= 0 && opens(i, width, to)) {
                    flush(i);
                    const QString tag = strong ? QStringLiteral("b") : QStringLiteral("i");
                    out += QLatin1Char('<') + tag + QLatin1Char('>') + html(i + width, close) + QLatin1String("</") +
                           tag + QLatin1Char('>');
                    i = close + width;
                    plain = i;
                    continue;
                }
                // An unmatched run is text as a whole.
                i += width;
                continue;
            }
            ++i;
        }
        flush(to);
        return out;
    }

private:
    // A run opens emphasis when something other than white space follows it.
    bool opens(qsizetype at, qsizetype width, qsizetype to) const
    {
        return at + width < to && !m_text.at(at + width).isSpace();
    }

    // The closing run of `c` for an opening ending before `from`: the same
    // width, preceded by something other than white space, outside code; a
    // single closer is never half of a double run. -1 when there is none.
    qsizetype closer(qsizetype from, qsizetype to, QChar c, bool strong) const
    {
        qsizetype i = from;
        while (i < to) {
            const QChar at = m_text.at(i);
            if (at == QLatin1Char('\\')) {
                i += 2;
                continue;
            }
            if (at == QLatin1Char('`')) {
                const qsizetype close = m_text.indexOf(QLatin1Char('`'), i + 1);
                if (close >= 0 && close < to) {
                    i = close + 1;
                    continue;
                }
            }
            if (at != c) {
                ++i;
                continue;
            }
            qsizetype run = 1;
            while (i + run < to && m_text.at(i + run) == c) {
                ++run;
            }
            // `i > from` refuses an empty span, so "****" stays text.
            const bool afterText = i > from && !m_text.at(i - 1).isSpace();
            // An underscore inside a word (snake_case) closes nothing.
            const bool wordFollows = c == QLatin1Char('_') && i + run < to && m_text.at(i + run).isLetterOrNumber();
            if (afterText && !wordFollows) {
                if (strong && run >= 2) {
                    return i;
                }
                if (!strong && run == 1) {
                    return i;
                }
                if (!strong && run >= 3) {
                    return i + run - 1;
                }
            }
            // In "*a **b***" the single opener meets the run at 3, which opens a strong span
            // closed at 6; the search goes on at 8, and that last asterisk closes the outer one.
            if (!strong && run == 2) {
                // A nested strong span: skip past its closer.
                const qsizetype inner = closer(i + 2, to, c, true);
                if (inner >= 0) {
                    i = inner + 2;
                    continue;
                }
            }
            i += run;
        }
        return -1;
    }

    // "[label](address)" starting at `at`: false unless complete on its
    // line, with no white space in the address.
    bool link(qsizetype at, qsizetype to, qsizetype &end, QString &label, QString &address) const
    {
        int depth = 0;
        qsizetype i = at + 1;
        for (; i < to; ++i) {
            const QChar c = m_text.at(i);
            if (c == QLatin1Char('\n')) {
                return false;
            }
            if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']')) {
                if (depth == 0) {
                    break;
                }
                --depth;
            }
        }
        // If the label never closed, `i` equals `to` and fails here as well.
        if (i + 1 >= to || m_text.at(i + 1) != QLatin1Char('(')) {
            return false;
        }
        // The address may hold balanced parentheses.
        qsizetype close = -1;
        int open = 0;
        // In "[a](b(c))" the parenthesis at 7 closes the inner one and the one at 8 ends the
        // address, which is "b(c)".
        for (qsizetype j = i + 2; j < to; ++j) {
            const QChar c = m_text.at(j);
            if (c == QLatin1Char('(')) {
                ++open;
            } else if (c == QLatin1Char(')')) {
                if (open == 0) {
                    close = j;
                    break;
                }
                --open;
            }
        }
        if (close < 0) {
            return false;
        }
        address = m_text.mid(i + 2, close - i - 2);
        for (const QChar c : address) {
            if (c.isSpace()) {
                return false;
            }
        }
        label = m_text.mid(at + 1, i - at - 1);
        end = close + 1;
        return true;
    }

    const QString &m_text;
};

} // namespace

// Collects plain lines in `open` until a blank line, an item or the end closes the paragraph.
// Lines from one fence to the next are kept whole, blank ones and list marks included, and an
// unclosed fence takes the rest of the answer into one text block. An answer of blank lines gives
// no blocks.
QList<Block> blocks(const QString &answer)
{
    QList<Block> result;
    if (answer.isEmpty()) {
        return result;
    }
    QStringList open;
    bool fence = false;
    const auto close = [&] {
        if (!open.isEmpty()) {
            result.append({Block::Kind::text, open.join(QLatin1Char('\n')), {}, 0});
            open.clear();
        }
    };
    const QStringList lines = answer.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        qsizetype lead = 0;
        while (lead < line.size() && (line.at(lead) == QLatin1Char(' ') || line.at(lead) == QLatin1Char('\t'))) {
            ++lead;
        }
        const QString trimmed = line.mid(lead);
        // Two spaces or one tab make level 1, and deeper indents stay there; one space is still
        // level 0.
        const int level = (line.startsWith(QLatin1Char('\t')) || lead >= 2) ? 1 : 0;
        QString marker;
        QString text;
        // The fence test comes first so that the closing line is seen while `fence` is set.
        if (trimmed.startsWith(QLatin1String("```"))) {
            open.append(line);
            fence = !fence;
        } else if (fence) {
            open.append(line);
        } else if (trimmed.isEmpty()) {
            close();
        } else if (trimmed.startsWith(QLatin1String("- ")) || trimmed.startsWith(QLatin1String("* "))) {
            close();
            result.append({Block::Kind::bullet, trimmed.mid(2), {}, level});
        } else if (numbered(trimmed, marker, text)) {
            close();
            result.append({Block::Kind::numbered, text, marker, level});
        } else {
            // A line right below an item is not joined to it but starts a text block.
            open.append(line);
        }
    }
    close();
    return result;
}

QString inlineHtml(const QString &text)
{
    const Inline parser(text);
    // pre-wrap keeps runs of spaces, which HTML would otherwise fold into one.
    return QLatin1String("<span style=\"white-space:pre-wrap\">") + parser.html(0, text.size()) +
           QLatin1String("</span>");
}

// Gathers neighbouring lines of the same sort, so at most one of `prose` and `code` holds lines at
// a time. Prose is joined before it is scanned, which lets emphasis run over a line end. The fence
// lines stay visible as part of the code.
QString paragraphHtml(const QString &paragraph)
{
    QString out = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    QStringList prose;
    QStringList code;
    bool fence = false;
    const auto flushProse = [&] {
        if (!prose.isEmpty()) {
            const QString text = prose.join(QLatin1Char('\n'));
            out += Inline(text).html(0, text.size());
            prose.clear();
        }
    };
    const auto flushCode = [&] {
        if (!code.isEmpty()) {
            out += QLatin1String("<code>") + escaped(code.join(QLatin1Char('\n'))) + QLatin1String("</code>");
            code.clear();
        }
    };
    const QStringList lines = paragraph.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const bool fenceLine = line.trimmed().startsWith(QLatin1String("```"));
        const bool inCode = fence || fenceLine;
        if (inCode) {
            // A change between prose and code writes the line break that stood between the two
            // lines, since each group joins only its own.
            if (code.isEmpty() && !prose.isEmpty()) {
                flushProse();
                out += QLatin1String("<br/>");
            }
            code.append(line);
        } else {
            if (prose.isEmpty() && !code.isEmpty()) {
                flushCode();
                out += QLatin1String("<br/>");
            }
            prose.append(line);
        }
        if (fenceLine) {
            fence = !fence;
        }
    }
    flushProse();
    flushCode();
    return out + QLatin1String("</span>");
}

bool opensLink(const QUrl &url)
{
    // An address without a host, such as "https:a", is refused along with other schemes and
    // malformed text.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace vx::CopilotAnswerText
