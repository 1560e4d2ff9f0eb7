#include "assistant/approval_gate.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace vx {

namespace {

// White space other than line breaks.
bool isSpaceInLine(QChar c)
{
    return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QChar(0x2028)
        && c != QChar(0x2029) && c != QChar(0x0B) && c != QChar(0x0C) && c != QChar(0x85);
}

QString trimmedInLine(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceInLine(text.at(start))) {
        ++start;
    }
    while (end > start && isSpaceInLine(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

} // namespace

bool isBlankRequest(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString ApprovalGate::shown(const QString &text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList kept;
    for (QString line : unified.split(QLatin1Char('\n'))) {
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        if (!trimmedInLine(line).isEmpty()) {
            kept.append(line);
        }
    }
    QString joined = kept.join(QStringLiteral(" \u23CE "));
    static const QRegularExpression spaces(QStringLiteral(" {2,}"));
    joined.replace(spaces, QStringLiteral(" "));
    joined = trimmedInLine(joined);
    if (joined.size() > kShownLength) {
        return QStringLiteral("\u2026") + joined.right(kShownLength);
    }
    return joined;
}

QCoro::Task<bool> ApprovalGate::authorize(AgentApproval approval, bool approve)
{
    if (!approve) {
        co_return true;
    }
    if (isBlankRequest(approval.text)) {
        co_return false;
    }
    const QString reason = QCoreApplication::translate("Approvals", "Aprovar: %1").arg(shown(approval.text));
    co_return co_await m_auth->evaluate(reason);
}

} // namespace vx
