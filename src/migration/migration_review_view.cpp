/*
 * Decides what the window shows without keeping anything between calls. faceOf() picks the face;
 * messageOf() gives the texts of the faces that are only a message, and listOf() builds the review
 * face from a MigrationReview, with why() explaining each suggested project. All texts pass
 * through one translation helper, so results depend on the installed language as well as on the
 * arguments.
 */
#include "migration/migration_review_view.h"

#include <QCoreApplication>

namespace vx {

namespace {

using State = MigrationStatus::State;

// Looks up at run time a literal that the caller wraps in QT_TRANSLATE_NOOP. The macro is what
// lets the translation tools find the text, and its context must match the one here or the lookup
// misses.
QString text(const char *source)
{
    return QCoreApplication::translate("MigrationReviewView", source);
}

} // namespace

MigrationReviewView::Face MigrationReviewView::faceOf(bool loaded, State state, bool hasProposal)
{
    // Checked before the state, so no state affects the face until something is loaded.
    if (!loaded) {
        return Face::progress;
    }
    switch (state) {
    case State::none:
        return Face::offer;
    case State::classifying:
    case State::writing:
        return Face::wait;
    case State::ready:
        return hasProposal ? Face::review : Face::progress;
    case State::applied:
        return Face::done;
    case State::failed:
        break;
    }
    // Reached by a failed run and by a value outside the enum, so an unknown state shows the
    // failure face.
    return Face::failure;
}

// The state only matters while waiting, where it picks between the two stages' texts. The progress
// and review faces have no message and get an empty one.
MigrationReviewView::Message MigrationReviewView::messageOf(Face face, State state)
{
    switch (face) {
    case Face::offer:
        return {text(QT_TRANSLATE_NOOP("MigrationReviewView", "Organizar com o Tolvar")),
                text(QT_TRANSLATE_NOOP("MigrationReviewView",
                                       "O Tolvar lê os stickies que você pode ler, põe cada um num projeto e escreve "
                                       "o sticky de cada projeto. Roda em Batch, pela metade do preço, e pode levar "
                                       "algumas horas. Antes de gravar, você revisa tudo aqui.")),
                true, text(QT_TRANSLATE_NOOP("MigrationReviewView", "Organizar com o Tolvar")), false};
    case Face::wait:
        return {text(QT_TRANSLATE_NOOP("MigrationReviewView", "Organizando… pode levar algumas horas")),
                state == State::writing
                    ? text(QT_TRANSLATE_NOOP("MigrationReviewView",
                                             "Escrevendo o sticky de cada projeto. Pode fechar esta janela: quando "
                                             "terminar, a revisão abre aqui."))
                    : text(QT_TRANSLATE_NOOP("MigrationReviewView",
                                             "Lendo os stickies e escolhendo o projeto de cada um. Pode fechar esta "
                                             "janela: quando terminar, a revisão abre aqui.")),
                false, QString(), true};
    case Face::done:
        return {text(QT_TRANSLATE_NOOP("MigrationReviewView", "Pronto. Os stickies estão nos projetos.")),
                text(QT_TRANSLATE_NOOP("MigrationReviewView",
                                       "Os stickies originais não mudam. Daqui em diante, cada coisa nova vai na hora "
                                       "pelo escrivão.")),
                false, text(QT_TRANSLATE_NOOP("MigrationReviewView", "Fechar")), false};
    case Face::failure:
        return {text(QT_TRANSLATE_NOOP("MigrationReviewView", "Não deu para organizar.")),
                text(QT_TRANSLATE_NOOP("MigrationReviewView", "Nada foi gravado. Você pode tentar de novo.")), true,
                text(QT_TRANSLATE_NOOP("MigrationReviewView", "Tentar de novo")), false};
    case Face::progress:
    case Face::review:
        break;
    }
    return {};
}

// One sticky is quoted alone; with three, the first is quoted and the rest counted, as in “Feira”
// e mais 2. No stickies gives an empty text.
QString MigrationReviewView::why(const MigrationProposal::Project &project)
{
    const qsizetype count = project.notes.size();
    if (count == 0) {
        return QString();
    }
    const QString &title = project.notes.first().title;
    if (count == 1) {
        return text(QT_TRANSLATE_NOOP("MigrationReviewView", "“%1” não cabe em nenhum projeto de hoje.")).arg(title);
    }
    // Passing both values in one call fills the places in a single pass, so a title that itself
    // contains "%2" is left intact. That form takes strings, hence the converted number.
    return text(QT_TRANSLATE_NOOP("MigrationReviewView", "“%1” e mais %2 não cabem em nenhum projeto de hoje."))
        .arg(title, QString::number(count - 1));
}

// With nothing selected the loose key stands in. No project is found under it, and the missing
// project is what chooses the loose heading.
MigrationReviewView::ListView MigrationReviewView::listOf(const MigrationReview &review)
{
    const QString key = review.selected.value_or(MigrationReview::kLooseKey);
    const std::optional<MigrationProposal::Project> project = review.project(key);
    ListView list;
    if (project) {
        list.headingName = project->name;
        list.headingDetail = text(QT_TRANSLATE_NOOP("MigrationReviewView", "o que o escrivão pôs aqui, com o motivo"));
        // The mother name is set only for a project that already has a sticky of its own, and it
        // also keeps showsEmpty false when there are no rows.
        if (project->noteId) {
            list.motherName = project->name;
        }
    } else {
        list.headingName = text(QT_TRANSLATE_NOOP("MigrationReviewView", "Sem projeto"));
        list.headingDetail = text(QT_TRANSLATE_NOOP("MigrationReviewView", "ficam soltos, como estão hoje"));
    }

    // The current list is left out by destination and not by key, because targets carry no key.
    // The remaining targets do not depend on the row, so they are built once and shared.
    const MigrationReview::Destination shown = review.destinationOf(key);
    QList<MigrationReview::Target> targets;
    for (const MigrationReview::Target &target : review.moveTargets()) {
        if (!(target.destination == shown)) {
            targets.append(target);
        }
    }
    for (const MigrationReview::Row &row : review.rows(key)) {
        list.rows.append({row, targets});
    }
    list.showsEmpty = list.rows.isEmpty() && !list.motherName;

    const QList<MigrationProposal::Project> existing = review.existingProjects();
    QList<std::pair<QString, QString>> merges;
    for (const MigrationProposal::Project &other : existing) {
        if (other.id) {
            merges.append({*other.id, other.name});
        }
    }
    // Cards cover every undecided suggestion, whichever list is selected.
    for (const MigrationProposal::Project &pending : review.pendingNew()) {
        const QString sentence =
            text(QT_TRANSLATE_NOOP("MigrationReviewView", "Projeto novo sugerido: %1.")).arg(pending.name);
        list.cards.append({pending.key, sentence, why(pending), merges, !existing.isEmpty()});
    }

    // An empty preview stays unset, so callers can tell whether to show one by asking if it has a
    // value.
    if (review.selected && project && !project->preview.isEmpty()) {
        list.preview = project->preview;
    }
    return list;
}

} // namespace vx
