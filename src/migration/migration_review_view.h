#pragma once

#include "migration/migration_review.h"

#include <QList>
#include <QString>

#include <optional>

namespace vx {

// What the review window shows, decided from the model's values: the face,
// the message faces' texts and the review face's list. Pure functions.
namespace MigrationReviewView {

enum class Face { progress, offer, wait, review, done, failure };

// Nothing loaded yet shows progress; a ready run without its proposal too,
// since there is nothing to review until a read brings it.
Face faceOf(bool loaded, MigrationStatus::State state, bool hasProposal);

// A message face: title, text, whether "Agora não" shows, the pill's title
// (none when empty) and whether a small progress indicator stands in for
// the actions.
struct Message {
    QString title;
    QString text;
    bool dismiss = false;
    QString pill;
    bool progress = false;
    bool operator==(const Message &) const = default;
};
Message messageOf(Face face, MigrationStatus::State state);

struct NoteRowView {
    MigrationReview::Row row;
    // The move menu: every target but the list being shown.
    QList<MigrationReview::Target> targets;
    bool operator==(const NoteRowView &) const = default;
};

struct CardView {
    QString key;
    // "Projeto novo sugerido: <name>." and why it is suggested.
    QString sentence;
    QString why;
    // The existing projects with an id, which "Juntar com…" offers.
    QList<std::pair<QString, QString>> merges;
    // "Juntar com…" is disabled when there is no existing project at all.
    bool canMerge = false;
    bool operator==(const CardView &) const = default;
};

struct ListView {
    QString headingName;
    QString headingDetail;
    std::optional<QString> motherName;
    QList<NoteRowView> rows;
    bool showsEmpty = false;
    QList<CardView> cards;
    // The selected project's preview, when it has one.
    std::optional<QString> preview;
};

// The list of the selected key ("__loose" when nothing is selected).
ListView listOf(const MigrationReview &review);

// Why a new project is suggested, from its stickies.
QString why(const MigrationProposal::Project &project);

} // namespace MigrationReviewView

} // namespace vx
