/*
 * Presents the onboarding flow and the note colour choice to the views. Button presses go through
 * the time gate and then `turn`, while session events go to `turn` directly; it mutates the flow,
 * signals the change and reports a finish. The swatch list reads its rows from the palette and
 * stores only the selected key, which the model keeps equal to its own colour.
 */
#include "onboarding/onboarding_model.h"

#include "onboarding/paper_colors.h"
#include "style/palette.h"

namespace vx {

SwatchListModel::SwatchListModel(QObject *parent) : QAbstractListModel(parent) {}

int SwatchListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, meaning one of its rows, has no children.
    return parent.isValid() ? 0 : int(Palette::all().size());
}

QVariant SwatchListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const PaletteColor &entry = Palette::all().at(index.row());
    switch (role) {
    case KeyRole:
        return entry.key;
    case NameRole:
        return entry.name;
    case FillRole:
        return PaperColors::hex(entry.hex);
    case RingRole:
        return PaperColors::accent(entry.hex);
    case SelectedRole:
        // Compared by key, so a key absent from the palette leaves every swatch unselected.
        return entry.key == m_selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> SwatchListModel::roleNames() const
{
    return {{KeyRole, "key"}, {NameRole, "name"}, {FillRole, "fill"}, {RingRole, "ring"}, {SelectedRole, "selected"}};
}

void SwatchListModel::setSelected(const QString &key)
{
    if (key == m_selected) {
        return;
    }
    m_selected = key;
    // Two rows may change, the old choice and the new one. Announcing the whole range avoids
    // looking up either, and naming the role spares the views from rereading the colours.
    emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
}

OnboardingModel::OnboardingModel(OnboardingFlow flow, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_flow(flow), m_clock(std::move(clock))
{
    m_swatches.setSelected(m_color);
}

void OnboardingModel::setFlow(const OnboardingFlow &flow)
{
    if (flow == m_flow) {
        return;
    }
    m_flow = flow;
    emit flowChanged();
}

void OnboardingModel::setAccountHasNotes(bool hasNotes)
{
    // Nothing moves on screen yet: the flag is read when the tour ends, to choose between
    // finishing and the first note page.
    m_flow.accountHasNotes = hasNotes;
    emit flowChanged();
}

QString OnboardingModel::tourPageLabel() const
{
    // Pages count from zero inside the flow, so page 0 of a tour whose last page is 2 is shown as
    // 1 of 3.
    return tr("Página %1 de %2").arg(m_flow.tourPage + 1).arg(tourPageCount());
}

QString OnboardingModel::windowTitle() const
{
    return signInOnly() ? tr("Entrar no Tolvar") : tr("Boas-vindas ao Tolvar");
}

void OnboardingModel::setColor(const QString &color)
{
    if (color == m_color) {
        return;
    }
    m_color = color;
    // The swatches are updated before the signal, so whoever handles `colorChanged` finds both in
    // agreement.
    m_swatches.setSelected(color);
    emit colorChanged();
}

QColor OnboardingModel::colorFill() const
{
    return PaperColors::paper(m_color);
}

void OnboardingModel::start()
{
    press(&OnboardingFlow::start);
}

void OnboardingModel::next()
{
    press(&OnboardingFlow::next);
}

void OnboardingModel::skip()
{
    press(&OnboardingFlow::skip);
}

void OnboardingModel::finish()
{
    press(&OnboardingFlow::finish);
}

void OnboardingModel::signedIn()
{
    turn([](OnboardingFlow &flow) { flow.signedIn(); });
}

void OnboardingModel::signedOut()
{
    turn([](OnboardingFlow &flow) { flow.signedOut(); });
}

void OnboardingModel::press(void (OnboardingFlow::*transition)())
{
    // An admitted press starts the gate's interval even if the flow's own guard then ignores it.
    if (!m_gate.admit(m_clock->now())) {
        return;
    }
    turn([transition](OnboardingFlow &flow) { (flow.*transition)(); });
}

void OnboardingModel::turn(const std::function<void(OnboardingFlow &)> &mutation)
{
    // The views animate whatever this change moves; the turn itself only
    // mutates and tells them. `onFinished` may turn the flow again (a finish
    // without a session goes back to the sign-in page): that inner turn sees
    // the flow already finished and reports nothing itself.
    const bool wasFinished = m_flow.isFinished;
    mutation(m_flow);
    emit flowChanged();
    // Only the step from unfinished to finished is reported, so later turns of a finished flow do
    // not call back again.
    if (!wasFinished && m_flow.isFinished && onFinished) {
        // Calls a copy, because the callback may replace or clear `onFinished` while it is still
        // running.
        auto callback = onFinished;
        callback();
    }
}

} // namespace vx
