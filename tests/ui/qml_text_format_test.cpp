// Text that comes from the service or from another person is drawn as text:
// a Qt Quick `Text` left at its default format guesses at markup, and then an
// `<img>` in a collaborator's first line makes the viewer's application fetch
// an address of the writer's choosing. Every `Text` and `Label` of our views
// says its format; rich text is kept only where the view model builds the
// markup itself from escaped parts.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct Element {
    QString type;
    qsizetype open = 0;
    qsizetype close = 0;
    int line = 0;
};

// Skips a string or comment starting at `i`; false when there is none.
bool skipLiteral(const QString &source, qsizetype &i)
{
    if (source.mid(i, 2) == QLatin1String("//")) {
        const qsizetype end = source.indexOf(QLatin1Char('\n'), i);
        i = end < 0 ? source.size() : end;
        return true;
    }
    if (source.mid(i, 2) == QLatin1String("/*")) {
        const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
        i = end < 0 ? source.size() : end + 2;
        return true;
    }
    const QChar quote = source.at(i);
    if (quote != QLatin1Char('"') && quote != QLatin1Char('\'') && quote != QLatin1Char('`')) {
        return false;
    }
    ++i;
    while (i < source.size() && source.at(i) != quote) {
        i += source.at(i) == QLatin1Char('\\') ? 2 : 1;
    }
    ++i;
    return true;
}

// Every object of the file opened as `Type {`, with its braces.
QList<Element> elements(const QString &source)
{
    static const QRegularExpression typeBefore(QStringLiteral("([A-Za-z_][A-Za-z0-9_.]*)\\s*$"));
    QList<Element> found;
    QList<Element> open;
    for (qsizetype i = 0; i < source.size();) {
        if (skipLiteral(source, i)) {
            continue;
        }
        const QChar c = source.at(i);
        if (c == QLatin1Char('{')) {
            Element element;
            const QRegularExpressionMatch m = typeBefore.match(source.mid(qMax<qsizetype>(0, i - 80), qMin<qsizetype>(i, 80)));
            element.type = m.hasMatch() ? m.captured(1) : QString();
            element.open = i;
            element.line = int(source.left(i).count(QLatin1Char('\n'))) + 1;
            open.append(element);
        } else if (c == QLatin1Char('}') && !open.isEmpty()) {
            Element element = open.takeLast();
            element.close = i;
            found.append(element);
        }
        ++i;
    }
    return found;
}

// Whether the element itself (not one inside it) binds `property`.
bool binds(const QString &source, const Element &element, const QString &property)
{
    int depth = 0;
    for (qsizetype i = element.open; i < element.close;) {
        if (skipLiteral(source, i)) {
            continue;
        }
        const QChar c = source.at(i);
        if (c == QLatin1Char('{') || c == QLatin1Char('[') || c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char('}') || c == QLatin1Char(']') || c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 1 && source.mid(i, property.size()) == property
                   && !(source.at(i - 1).isLetterOrNumber() || source.at(i - 1) == QLatin1Char('.'))
                   && source.mid(i + property.size()).trimmed().startsWith(QLatin1Char(':'))) {
            return true;
        }
        ++i;
    }
    return false;
}

// Where a `Text` or `Label` of `source` leaves its format to a guess.
QStringList unformatted(const QString &source)
{
    QStringList lines;
    for (const Element &element : elements(source)) {
        if ((element.type == QLatin1String("Text") || element.type == QLatin1String("Label"))
            && !binds(source, element, QStringLiteral("textFormat"))) {
            lines.append(QString::number(element.line));
        }
    }
    return lines;
}

TEST(QmlTextFormat, TheCheckFindsATextThatGuessesItsFormat)
{
    struct Case {
        const char *name;
        const char *source;
        QStringList lines;
    };
    const std::vector<Case> cases{
        {"guessing", "Item {\n    Text {\n        text: model.title\n    }\n}\n", {"2"}},
        {"plain", "Item {\n    Text {\n        textFormat: Text.PlainText\n        text: model.title\n    }\n}\n", {}},
        {"one line", "Label { textFormat: Text.PlainText; text: name }", {}},
        {"only an inner item says it", "Text {\n    Item { textFormat: 1 }\n    text: t\n}\n", {"1"}},
        {"braces in strings and comments", "Text { // {\n    text: \"}\"\n    textFormat: Text.PlainText\n}\n", {}},
        {"a component named like one", "SectionLabel {\n    text: t\n}\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unformatted(QString::fromUtf8(c.source)), c.lines);
    }
}

TEST(QmlTextFormat, EveryTextOfOurViewsSaysItsFormat)
{
    QStringList offenders;
    int files = 0;
    QDirIterator it(QStringLiteral(VX_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        for (const QString &line : unformatted(QString::fromUtf8(file.readAll()))) {
            offenders.append(path.mid(int(qstrlen(VX_SOURCE_DIR)) + 1) + QLatin1Char(':') + line);
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

} // namespace
