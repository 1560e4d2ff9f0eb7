/*
 * Presents the migration model to the window as plain variants and colours, and passes the user's
 * actions back. Getters keep no copy: each computes its answer from the model's current review,
 * and one changed signal, relayed from the model, covers them all. Edits go straight to the model,
 * while start and apply are spawned as tasks. Closing is only requested by signal, and nothing in
 * the review changes with it.
 */
#include "migration/migration_review_view_model.h"

#include "migration/migration_preview.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "style/palette.h"

#include <QVariantMap>

namespace vx {

namespace {

using View = MigrationReviewView::ListView;

// The colour key of the preview's paper.
const QString kPreviewPaper = QStringLiteral("blue");

// The kind travels as a number that move() casts back to the enum, so a chosen item's kind and
// value return unchanged as a destination.
QVariantMap targetItem(const MigrationReview::Target &target)
{
    return {{QStringLiteral("name"), target.name},
            {QStringLiteral("kind"), int(target.destination.kind)},
            {QStringLiteral("value"), target.destination.value}};
}

} // namespace

MigrationReviewViewModel::MigrationReviewViewModel(MigrationModel &model, QObject *parent)
    : QObject(parent), m_model(model)
{
    // The model is held by reference and must outlive this object.
    connect(&m_model, &MigrationModel::changed, this, &MigrationReviewViewModel::changed);
}

MigrationReviewViewModel::Face MigrationReviewViewModel::face() const
{
    // The cast goes by number, so both Face enums must list their values in the same order;
    // message() casts back under the same rule.
    return Face(int(MigrationReviewView::faceOf(m_model.loaded(), m_model.state(), m_model.proposal().has_value())));
}

MigrationReviewView::Message MigrationReviewViewModel::message() const
{
    return MigrationReviewView::messageOf(MigrationReviewView::Face(int(face())), m_model.state());
}

QVariantList MigrationReviewViewModel::sideItems(const QList<MigrationProposal::Project> &projects) const
{
    QVariantList items;
    for (const MigrationProposal::Project &project : projects) {
        items.append(QVariantMap{{QStringLiteral("key"), project.key},
                                 {QStringLiteral("name"), project.name},
                                 {QStringLiteral("selected"), m_model.review().selected == project.key}});
    }
    return items;
}

QVariantList MigrationReviewViewModel::existingItems() const
{
    return sideItems(m_model.review().existingProjects());
}

QVariantList MigrationReviewViewModel::newItems() const
{
    return sideItems(m_model.review().newProjects());
}

bool MigrationReviewViewModel::looseSelected() const
{
    return m_model.review().selected == MigrationReview::kLooseKey;
}

QString MigrationReviewViewModel::headingName() const
{
    // Builds the whole list to take one field, as the getters below also do. Nothing is stored, so
    // there is nothing to refresh after an edit.
    return MigrationReviewView::listOf(m_model.review()).headingName;
}

QString MigrationReviewViewModel::headingDetail() const
{
    return MigrationReviewView::listOf(m_model.review()).headingDetail;
}

QString MigrationReviewViewModel::motherName() const
{
    // An empty text stands for no mother sticky.
    return MigrationReviewView::listOf(m_model.review()).motherName.value_or(QString());
}

QVariantList MigrationReviewViewModel::rows() const
{
    QVariantList rows;
    // The loop binds to a member of the returned list, which keeps the whole temporary alive until
    // the loop ends.
    for (const MigrationReviewView::NoteRowView &view : MigrationReviewView::listOf(m_model.review()).rows) {
        QVariantList targets;
        for (const MigrationReview::Target &target : view.targets) {
            targets.append(targetItem(target));
        }
        const MigrationReview::Row &row = view.row;
        rows.append(QVariantMap{
            {QStringLiteral("noteId"), row.noteId},
            {QStringLiteral("title"), row.title.isEmpty() ? tr("Sem título") : row.title},
            {QStringLiteral("color"), QColor(Palette::hex(row.color))},
            {QStringLiteral("reason"), row.reason},
            {QStringLiteral("needsCheck"), row.needsCheck},
            {QStringLiteral("targets"), targets},
        });
    }
    return rows;
}

bool MigrationReviewViewModel::showsEmpty() const
{
    return MigrationReviewView::listOf(m_model.review()).showsEmpty;
}

QVariantList MigrationReviewViewModel::cards() const
{
    QVariantList cards;
    for (const MigrationReviewView::CardView &card : MigrationReviewView::listOf(m_model.review()).cards) {
        QVariantList merges;
        for (const auto &[id, name] : card.merges) {
            merges.append(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
        }
        // Sentence and reason contain names and titles from the proposal, so they are offered both
        // as they are and escaped for rich text, where a "&" in a name would otherwise be read as
        // markup.
        cards.append(QVariantMap{
            {QStringLiteral("key"), card.key},
            {QStringLiteral("sentence"), card.sentence},
            {QStringLiteral("why"), card.why},
            {QStringLiteral("sentenceHtml"), card.sentence.toHtmlEscaped()},
            {QStringLiteral("whyHtml"), card.why.toHtmlEscaped()},
            {QStringLiteral("merges"), merges},
            {QStringLiteral("canMerge"), card.canMerge},
        });
    }
    return cards;
}

bool MigrationReviewViewModel::showsPreview() const
{
    return MigrationReviewView::listOf(m_model.review()).preview.has_value();
}

QVariantList MigrationReviewViewModel::previewBlocks() const
{
    QVariantList blocks;
    const auto preview = MigrationReviewView::listOf(m_model.review()).preview;
    if (!preview) {
        return blocks;
    }
    for (const MigrationPreview::Block &block : MigrationPreview::blocks(*preview)) {
        // Only lines become rich text. Titles and headings go out unescaped with any references as
        // written, so the receiver must go by kind: 0 and 1 are plain text, 2 is markup.
        const QString text = block.kind == MigrationPreview::Block::Kind::line
            ? MigrationPreview::richText(MigrationPreview::attributed(block.text))
            : block.text;
        blocks.append(QVariantMap{{QStringLiteral("kind"), int(block.kind)}, {QStringLiteral("text"), text}});
    }
    return blocks;
}

QColor MigrationReviewViewModel::previewPaper() const
{
    return QColor(Palette::hex(kPreviewPaper));
}

QColor MigrationReviewViewModel::previewInk() const
{
    // Derived from the paper colour, so changing kPreviewPaper changes both together.
    return QColor(Palette::textColor(Palette::hex(kPreviewPaper)));
}

void MigrationReviewViewModel::select(const QString &key)
{
    m_model.select(key);
}

void MigrationReviewViewModel::pill()
{
    // The same button closes the window once the work is done and starts a run on the other faces,
    // which covers both the offer and a retry after failure.
    if (face() == Face::Done) {
        emit closeRequested();
        return;
    }
    // The task captures the model and not this object, so it does not depend on the view model
    // still existing when it runs. The model must live until the task ends.
    MigrationModel *model = &m_model;
    spawn(lcApp(), "migration start", [model] { return model->start(); });
}

void MigrationReviewViewModel::dismiss()
{
    emit closeRequested();
}

void MigrationReviewViewModel::apply()
{
    MigrationModel *model = &m_model;
    spawn(lcApp(), "migration apply", [model] { return model->apply(); });
}

// Expects kind and value as targetItem() gave them: 0 with a service id, 1 with a proposal key, 2
// with an empty value for no project.
void MigrationReviewViewModel::move(const QString &noteId, int kind, const QString &value)
{
    m_model.move(noteId, MigrationReview::Destination{MigrationReview::Destination::Kind(kind), value});
}

void MigrationReviewViewModel::accept(const QString &key)
{
    m_model.accept(key);
}

// The key comes from a card and the project id from that card's merges, which hold only projects
// with an id.
void MigrationReviewViewModel::merge(const QString &key, const QString &projectId)
{
    m_model.merge(key, projectId);
}

void MigrationReviewViewModel::leaveLoose(const QString &key)
{
    m_model.leaveLoose(key);
}

} // namespace vx
