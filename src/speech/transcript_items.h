#pragma once

#include "speech/transcript_flow.h"

#include <QAbstractListModel>
#include <QEasingCurve>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vx {

// The short closing curve of the dictation's views: cubic Bézier (0.22, 1)
// (0.36, 1) over 0.15 s.
inline constexpr int kClosingMs = 150;
QEasingCurve closingCurve();

// The words of a live transcript as rows identified by position: a word
// rewritten in place changes its row, new positions are inserted (and make
// an entrance), positions gone are removed.
class TranscriptWordsModel : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(TranscriptWords)
    Q_PROPERTY(QString display READ display WRITE setDisplay NOTIFY displayChanged)
    Q_PROPERTY(QString stable READ stable WRITE setStable NOTIFY stableChanged)
    // How words take the settled colour.
    Q_PROPERTY(int settleMs READ settleMs CONSTANT)
    Q_PROPERTY(QEasingCurve settleEasing READ settleEasing CONSTANT)
public:
    enum Role { TextRole = Qt::UserRole + 1, StableRole, EntersRole };
    Q_ENUM(Role)

    explicit TranscriptWordsModel(QObject *parent = nullptr);

    QString display() const { return m_display; }
    void setDisplay(const QString &display);
    QString stable() const { return m_stable; }
    void setStable(const QString &stable);

    int settleMs() const { return kClosingMs; }
    QEasingCurve settleEasing() const { return closingCurve(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void displayChanged();
    void stableChanged();

private:
    void refresh();

    QString m_display;
    QString m_stable;
    QList<TranscriptWord> m_words;
    QList<bool> m_enters;
    // Rows that existed before the first words arrived do not make an
    // entrance: the whole transcript appears with its container.
    bool m_started = false;
};

// Lays its children out as a TranscriptFlow at their implicit sizes and
// takes the flow's size as its implicit size.
class TranscriptFlowLayout : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY layoutChanged)
    Q_PROPERTY(double lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY layoutChanged)
    Q_PROPERTY(double maxWidth READ maxWidth WRITE setMaxWidth NOTIFY layoutChanged)
public:
    explicit TranscriptFlowLayout(QQuickItem *parent = nullptr);

    double spacing() const { return m_flow.spacing; }
    void setSpacing(double spacing);
    double lineSpacing() const { return m_flow.lineSpacing; }
    void setLineSpacing(double spacing);
    double maxWidth() const { return m_flow.maxWidth; }
    void setMaxWidth(double width);

signals:
    void layoutChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void updatePolish() override;

private:
    QList<QQuickItem *> words() const;

    TranscriptFlow m_flow;
};

} // namespace vx
