/*
 * Translates a filing's phase into what the toast displays and how long it lasts, and relays
 * button presses to the panel. The two free functions are pure tables over the phase kind; the
 * view stores no look of its own but computes it from the filing on each read, so `changed` is
 * enough to refresh QML.
 */
#include "assistant/filed_toast_view.h"

namespace vx {

namespace {
constexpr double kWithActions = 6;
constexpr double kWithout = 14;
} // namespace

FiledToastLook filedToastLook(const NoteFiling::Phase &phase)
{
    using Kind = NoteFiling::Phase::Kind;
    using Mark = FiledToastLook::Mark;
    switch (phase.kind) {
    case Kind::filing:
        // The values are positional, in field order: mark, view, undo, retry, close, trailing
        // inset.
        return {Mark::progress, false, false, false, false, kWithout};
    case Kind::filed:
        // Undo follows the phase: a run reached through a retry is filed with `undoable` false and
        // shows only the view button.
        return {Mark::accent, true, phase.undoable, false, false, kWithActions};
    case Kind::failed:
        return {Mark::danger, false, false, true, true, kWithActions};
    case Kind::refused:
        return {Mark::danger, false, false, false, false, kWithout};
    case Kind::undone:
        return {Mark::accent, false, false, false, false, kWithout};
    case Kind::undoFailed:
        return {Mark::danger, false, true, false, true, kWithActions};
    case Kind::stayed:
        return {Mark::accent, false, false, false, false, kWithout};
    }
    // Reached only by a value outside the enum; the default look equals that of `filing`.
    return {};
}

std::optional<Millis> filedToastLimit(const NoteFiling::Phase &phase)
{
    using Kind = NoteFiling::Phase::Kind;
    switch (phase.kind) {
    case Kind::filing:
        return std::nullopt;
    case Kind::filed:
        return 8s;
    case Kind::failed:
    case Kind::undoFailed:
        return 10s;
    case Kind::refused:
        return 6s;
    case Kind::undone:
        return 2s;
    case Kind::stayed:
        return 0ms;
    }
    return std::nullopt;
}

FiledToastView::FiledToastView(std::shared_ptr<NoteFiling> filing, Actions actions, QObject *parent)
    : QObject(parent), m_filing(std::move(filing)), m_actions(std::move(actions))
{
    // With `this` as context the connection ends with the view, though the filing may live on. The
    // count rises before the signal, so readers of `changed` see the new value.
    connect(m_filing.get(), &NoteFiling::phaseChanged, this, [this] {
        ++m_phaseCount;
        emit changed();
    });
    // New people can alter the detail line but not the phase, so the count stays as it is.
    connect(m_filing.get(), &NoteFiling::sharedWithChanged, this, &FiledToastView::changed);
}

FiledToastView::Mark FiledToastView::mark() const
{
    switch (look().mark) {
    case FiledToastLook::Mark::progress:
        return Mark::Progress;
    case FiledToastLook::Mark::accent:
        return Mark::Accent;
    case FiledToastLook::Mark::danger:
        return Mark::Danger;
    }
    return Mark::Progress;
}

void FiledToastView::view()
{
    call(m_actions.view);
}

void FiledToastView::retry()
{
    call(m_actions.retry);
}

void FiledToastView::undo()
{
    call(m_actions.undo);
}

void FiledToastView::close()
{
    call(m_actions.close);
}

void FiledToastView::setHovering(bool hovering)
{
    if (const auto report = m_actions.hover) {
        report(hovering);
    }
}

void FiledToastView::call(const std::function<void()> &action)
{
    // A copy: an action may end in the panel replacing this view.
    if (const auto run = action) {
        run();
    }
}

} // namespace vx
