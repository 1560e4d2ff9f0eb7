#pragma once

#include "migration/migration_model.h"
#include "migration/migration_review_view.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vx {

// What the migration review window binds to: the face and its texts, the
// sidebar, the list and the preview, all decided in C++ from the shared
// MigrationModel, and the intents its controls call. Keeps no state of its
// own; `changed` follows the model's.
class MigrationReviewViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the migration review window")
    Q_PROPERTY(Face face READ face NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool dismissShown READ dismissShown NOTIFY changed)
    Q_PROPERTY(QString pillTitle READ pillTitle NOTIFY changed)
    Q_PROPERTY(bool progressShown READ progressShown NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QVariantList existingItems READ existingItems NOTIFY changed)
    Q_PROPERTY(QVariantList newItems READ newItems NOTIFY changed)
    Q_PROPERTY(bool looseSelected READ looseSelected NOTIFY changed)
    Q_PROPERTY(QString headingName READ headingName NOTIFY changed)
    Q_PROPERTY(QString headingDetail READ headingDetail NOTIFY changed)
    Q_PROPERTY(QString motherName READ motherName NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool showsPreview READ showsPreview NOTIFY changed)
    Q_PROPERTY(QVariantList previewBlocks READ previewBlocks NOTIFY changed)
    Q_PROPERTY(QColor previewPaper READ previewPaper CONSTANT)
    Q_PROPERTY(QColor previewInk READ previewInk CONSTANT)
public:
    enum class Face { Progress, Offer, Wait, Review, Done, Failure };
    Q_ENUM(Face)
    enum class BlockKind { Title, Heading, Line };
    Q_ENUM(BlockKind)

    explicit MigrationReviewViewModel(MigrationModel &model, QObject *parent = nullptr);

    Face face() const;
    QString title() const { return message().title; }
    QString text() const { return message().text; }
    bool dismissShown() const { return message().dismiss; }
    QString pillTitle() const { return message().pill; }
    bool progressShown() const { return message().progress; }
    QString error() const { return m_model.error().value_or(QString()); }
    bool busy() const { return m_model.busy(); }

    QVariantList existingItems() const;
    QVariantList newItems() const;
    bool looseSelected() const;
    QString headingName() const;
    QString headingDetail() const;
    // Empty when the project's sticky does not exist yet.
    QString motherName() const;
    // Each row: noteId, title ("Sem título" for none), color, reason,
    // needsCheck and targets (name, kind, value).
    QVariantList rows() const;
    bool showsEmpty() const;
    // Each card: key, sentence, why (also escaped for rich text as
    // sentenceHtml and whyHtml), merges (id, name), canMerge.
    QVariantList cards() const;
    bool showsPreview() const;
    // Each block: kind and text (rich text for lines).
    QVariantList previewBlocks() const;
    QColor previewPaper() const;
    QColor previewInk() const;

    Q_INVOKABLE void select(const QString &key);
    // The message face's pill: starts the run, or closes the done face.
    Q_INVOKABLE void pill();
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void apply();
    Q_INVOKABLE void move(const QString &noteId, int kind, const QString &value);
    Q_INVOKABLE void accept(const QString &key);
    Q_INVOKABLE void merge(const QString &key, const QString &projectId);
    Q_INVOKABLE void leaveLoose(const QString &key);

signals:
    void changed();
    // The window is to close; nothing else changes.
    void closeRequested();

private:
    MigrationReviewView::Message message() const;
    QVariantList sideItems(const QList<MigrationProposal::Project> &projects) const;

    MigrationModel &m_model;
};

} // namespace vx
