#pragma once

#include "copilot/copilot_controller.h"

#include <QColor>
#include <QRect>
#include <QString>

namespace vx {

// What the copilot's pill shows: the writing row, the ready row with the
// receipt's summary, or the controls of a conversation. The window animates
// its morph whenever this value changes.
struct CopilotPillContent {
    enum class Kind { controls, ready, writing };
    enum class End { stop, close };

    Kind kind = Kind::controls;
    bool showsHide = false;
    bool showsPause = false;
    End end = End::close;
    bool collapsed = false;
    QString summary;

    // Writing beats a ready receipt; an unsaved receipt gives the controls.
    static CopilotPillContent of(CopilotController::Wrap wrap, const QString &readySummary,
                                 CopilotController::Phase phase, bool collapsed);
    // The full panel shows under the pill.
    bool showsPanel() const { return kind == Kind::controls && !collapsed; }

    bool operator==(const CopilotPillContent &) const = default;
};

// The small rules of the copilot's window, pill and panel.
namespace CopilotPanelRules {

using Phase = CopilotController::Phase;

// The live dot: listening now.
bool liveDot(Phase phase, bool paused);
// A card's or a segment's moment: "%02d:%02d" of whole seconds, minutes not
// capped at an hour; negative is 00:00.
QString clockText(qint64 ms);
// The question can be sent: live, and not empty once spaces and tabs are
// trimmed at both ends (line breaks count as text).
bool sendEnabled(const QString &question, Phase phase);
// The speak button holds the microphone only while the copilot is off: in
// every other phase the conversation has it.
bool speakEnabled(Phase phase);
// "Som do computador" can be switched: live and not paused.
bool hearsMacEnabled(Phase phase, bool paused);
// Kinds of card that may become a task.
bool becomesTask(const QString &kind);
// A kind's label (before upper-casing) and dot colour.
QString kindLabel(const QString &kind);
QColor kindColor(const QString &kind);
// A segment's speaker as shown: "Eu", "Eles", or "Falante" and the label.
QString speakerLabel(const QString &speaker);
// The display name of a copilot model id; unknown ids read "Sonnet 5.5".
QString modelLabel(const QString &modelId);

// The window's frame on a screen: centred on the screen, its top edge 4 px
// under the area the desktop's panels take at the top.
QRect frameOn(const QRect &geometry, const QRect &available);
inline constexpr int kWindowWidth = 860;
inline constexpr int kWindowHeight = 760;
inline constexpr int kTopGap = 4;

} // namespace CopilotPanelRules

} // namespace vx
