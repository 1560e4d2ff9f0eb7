/*
 * Decides what the copilot's pill and panel show: which controls are there or enabled, the labels
 * and colours, and where the window goes. The functions keep no state between calls. A caller
 * therefore has to ask again whenever the phase, the pause or another argument changes.
 */
#include "copilot/copilot_panel_rules.h"

#include "service/ai_prefs.h"

#include <QCoreApplication>

namespace vx {

CopilotPillContent CopilotPillContent::of(CopilotController::Wrap wrap, const QString &readySummary,
                                          CopilotController::Phase phase, bool collapsed)
{
    using Phase = CopilotController::Phase;
    CopilotPillContent content;
    // The wrap state decides first: while it is writing or ready, the phase and `collapsed` are
    // ignored and the fields for the controls keep their defaults.
    switch (wrap) {
    case CopilotController::Wrap::writing:
        content.kind = Kind::writing;
        return content;
    case CopilotController::Wrap::ready:
        content.kind = Kind::ready;
        content.summary = readySummary;
        return content;
    case CopilotController::Wrap::none:
        break;
    }
    content.kind = Kind::controls;
    // Off and expanded leaves only the close control; off and collapsed adds hide; live gives
    // hide, pause and stop.
    content.showsHide = phase != Phase::off || collapsed;
    content.showsPause = phase == Phase::live;
    content.end = phase == Phase::off ? End::close : End::stop;
    content.collapsed = collapsed;
    return content;
}

namespace CopilotPanelRules {

bool liveDot(Phase phase, bool paused)
{
    return phase == Phase::live && !paused;
}

QString clockText(qint64 ms)
{
    // Part seconds are cut off and negative times show as 00:00. Minutes are not carried into
    // hours: 3725000 ms is 3725 s and gives 62:05.
    const qint64 seconds = std::max<qint64>(0, ms / 1000);
    return QString::asprintf("%02lld:%02lld", seconds / 60, seconds % 60);
}

bool sendEnabled(const QString &question, Phase phase)
{
    if (phase != Phase::live) {
        return false;
    }
    // One character other than a space or a tab is enough; an empty question never enters the loop
    // and stays disabled.
    for (const QChar c : question) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) {
            return true;
        }
    }
    return false;
}

bool speakEnabled(Phase phase)
{
    // Needs the phase off while sendEnabled() needs it live, so the two are never enabled
    // together.
    return phase == Phase::off;
}

bool hearsMacEnabled(Phase phase, bool paused)
{
    return phase == Phase::live && !paused;
}

bool becomesTask(const QString &kind)
{
    // The match is exact, so "pergunta", "atencao" and unknown kinds do not become tasks.
    return kind == QLatin1String("ideia") || kind == QLatin1String("combinado") || kind == QLatin1String("tarefa");
}

QString kindLabel(const QString &kind)
{
    if (kind == QLatin1String("ideia")) {
        return QCoreApplication::translate("CopilotPanelView", "Ideia");
    }
    if (kind == QLatin1String("combinado")) {
        return QCoreApplication::translate("CopilotPanelView", "Combinado");
    }
    if (kind == QLatin1String("pergunta")) {
        return QCoreApplication::translate("CopilotPanelView", "Pergunta para fazer");
    }
    if (kind == QLatin1String("tarefa")) {
        return QCoreApplication::translate("CopilotPanelView", "Tarefa");
    }
    if (kind == QLatin1String("atencao")) {
        return QCoreApplication::translate("CopilotPanelView", "Atenção");
    }
    // An unknown kind is shown as it came, untranslated.
    return kind;
}

QColor kindColor(const QString &kind)
{
    if (kind == QLatin1String("ideia")) {
        return QColor(255, 230, 128);
    }
    if (kind == QLatin1String("combinado")) {
        return QColor(185, 240, 176);
    }
    if (kind == QLatin1String("pergunta")) {
        return QColor(168, 216, 255);
    }
    if (kind == QLatin1String("tarefa")) {
        return QColor(215, 196, 255);
    }
    // This is the colour of "atencao", which has no test of its own, and unknown kinds share it.
    return QColor(255, 179, 122);
}

QString speakerLabel(const QString &speaker)
{
    if (speaker == QLatin1String("eu")) {
        return QCoreApplication::translate("CopilotPanelView", "Eu");
    }
    if (speaker == QLatin1String("eles")) {
        return QCoreApplication::translate("CopilotPanelView", "Eles");
    }
    // Any other value is put into the text as it is: "2" gives "Falante 2".
    return QCoreApplication::translate("CopilotPanelView", "Falante %1").arg(speaker);
}

QString modelLabel(const QString &modelId)
{
    QString fallback;
    for (const AIPrefs::Option &option : AIPrefs::claudeModels()) {
        if (option.id == modelId) {
            return option.label;
        }
        // Noted during the same pass, in case no id matches. If the list lacks this model too, the
        // label is empty.
        if (option.id == QLatin1String("claude-sonnet-5-5")) {
            fallback = option.label;
        }
    }
    return fallback;
}

QRect frameOn(const QRect &geometry, const QRect &available)
{
    // Height taken at the top of the screen, for example by a menu bar: a geometry top of 0 and an
    // available top of 30 give 30. The maximum keeps the window from being placed above the
    // screen's own top.
    const int bar = std::max(0, available.top() - geometry.top());
    // Centred on the full geometry, so a dock at one side does not shift it. The screen's own x is
    // included: a 1920 wide screen starting at 1920 has its centre at 2880.
    const int x = geometry.x() + geometry.width() / 2 - kWindowWidth / 2;
    const int y = geometry.top() + bar + kTopGap;
    return QRect(x, y, kWindowWidth, kWindowHeight);
}

} // namespace CopilotPanelRules

} // namespace vx
