/*
 * Reduces a request's text to one line and decides whether a decision on it may go out.
 * authorize() lets a denial through at once, turns a blank request away without asking, and hands
 * anything else to the authenticator with the line from shown() as the reason. whyNot() then words
 * the two results that mean the owner could not be asked.
 */
#include "assistant/approval_gate.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace vx {

namespace {

// White space other than line breaks.
bool isSpaceInLine(QChar c)
{
    // QChar::isSpace() also accepts line separators, vertical tab and form feed, so these are
    // excluded by hand.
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
    // Done before the split, or each line would keep its "\r", which does not count as space here,
    // and an empty line would pass as filled.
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
    // After the join, so that a line's own spaces merge with those around the mark: "a  " and " b"
    // give "a ⏎ b".
    joined.replace(spaces, QStringLiteral(" "));
    joined = trimmedInLine(joined);
    if (joined.size() > kShownLength) {
        // A text of 120 units is returned whole; one of 121 loses its first.
        return QStringLiteral("\u2026") + joined.right(kShownLength);
    }
    return joined;
}

QString ApprovalGate::whyNot(OwnerCheck check)
{
    switch (check) {
    case OwnerCheck::confirmed:
    case OwnerCheck::declined:
        return {};
    case OwnerCheck::noAgent:
        return QCoreApplication::translate(
            "Approvals",
            "Nada foi aprovado: para aprovar, o Vellumix pede a sua senha por um agente de autenticação do polkit, "
            "e nenhum está aberto nesta sessão. Abra um (por exemplo lxpolkit, polkit-gnome ou o do KDE) "
            "e aprove de novo; o pedido continua pendente.");
    case OwnerCheck::unavailable:
        return QCoreApplication::translate(
            "Approvals",
            "Nada foi aprovado: não deu para confirmar que é você, porque o polkit não respondeu ou a ação "
            "de aprovação do Vellumix não está instalada. Verifique se o serviço polkit está ativo e se o "
            "Vellumix foi instalado por completo; o pedido continua pendente.");
    }
    return {};
}

QCoro::Task<OwnerCheck> ApprovalGate::authorize(AgentApproval approval, bool approve)
{
    if (!approve) {
        co_return OwnerCheck::confirmed;
    }
    if (isBlankRequest(approval.text)) {
        // With `declined`, whyNot() stays empty and no failure is shown.
        co_return OwnerCheck::declined;
    }
    const QString reason = QCoreApplication::translate("Approvals", "Aprovar: %1").arg(shown(approval.text));
    co_return co_await m_auth->evaluate(reason);
}

} // namespace vx
