/*
 * Feeds a live transcript to QML as list rows and lays the items made from them out in wrapped
 * lines. Both text setters lead to one refresh that splits the text anew and changes only the rows
 * that differ, so views keep the items of untouched words. The layout item does its work in the
 * polish step: property setters, child changes and changes of a child's implicit size only request
 * a polish, which then measures, places and sizes the children together.
 */
#include "speech/transcript_items.h"

namespace vx {

QEasingCurve closingCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The start at (0, 0) is implied; the last point must be (1, 1), where an easing curve ends.
    curve.addCubicBezierSegment(QPointF(0.22, 1), QPointF(0.36, 1), QPointF(1, 1));
    return curve;
}

TranscriptWordsModel::TranscriptWordsModel(QObject *parent) : QAbstractListModel(parent) {}

void TranscriptWordsModel::setDisplay(const QString &display)
{
    if (m_display == display) {
        return;
    }
    m_display = display;
    // The rows are up to date before displayChanged is heard.
    refresh();
    emit displayChanged();
}

void TranscriptWordsModel::setStable(const QString &stable)
{
    if (m_stable == stable) {
        return;
    }
    m_stable = stable;
    refresh();
    emit stableChanged();
}

// Compares by position: surplus rows go first, shared rows are updated in place, new rows come
// last. From 3 words to 5, rows 0 to 2 are kept and rows 3 and 4 inserted; from 5 to 3, rows 3 and
// 4 are removed. m_enters must keep the length of m_words, as data() reads both with the same row.
void TranscriptWordsModel::refresh()
{
    const QList<TranscriptWord> words = transcriptWords(m_display, m_stable);
    const int kept = static_cast<int>(std::min(words.size(), m_words.size()));
    if (m_words.size() > words.size()) {
        beginRemoveRows({}, kept, static_cast<int>(m_words.size()) - 1);
        m_words.resize(kept);
        m_enters.resize(kept);
        endRemoveRows();
    }
    for (int i = 0; i < kept; ++i) {
        if (m_words[i] != words[i]) {
            m_words[i] = words[i];
            // EntersRole is left out because a rewritten word keeps the flag its row was inserted
            // with.
            emit dataChanged(index(i), index(i), {TextRole, StableRole});
        }
    }
    if (words.size() > m_words.size()) {
        beginInsertRows({}, kept, static_cast<int>(words.size()) - 1);
        m_words = words;
        // Only the added rows take the fill value: false during the first refresh, true in later
        // ones.
        m_enters.resize(words.size(), m_started);
        endInsertRows();
    }
    m_started = true;
}

int TranscriptWordsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_words.size());
}

QVariant TranscriptWordsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_words.size()) {
        return {};
    }
    const TranscriptWord &word = m_words[index.row()];
    switch (role) {
    case TextRole:
        return word.text;
    case StableRole:
        return word.isStable;
    case EntersRole:
        return m_enters[index.row()];
    default:
        return {};
    }
}

QHash<int, QByteArray> TranscriptWordsModel::roleNames() const
{
    return {{TextRole, "word"}, {StableRole, "settled"}, {EntersRole, "enters"}};
}

TranscriptFlowLayout::TranscriptFlowLayout(QQuickItem *parent) : QQuickItem(parent) {}

void TranscriptFlowLayout::setSpacing(double spacing)
{
    m_flow.spacing = spacing;
    polish();
    emit layoutChanged();
}

void TranscriptFlowLayout::setLineSpacing(double spacing)
{
    m_flow.lineSpacing = spacing;
    polish();
    emit layoutChanged();
}

void TranscriptFlowLayout::setMaxWidth(double width)
{
    m_flow.maxWidth = width;
    polish();
    emit layoutChanged();
}

void TranscriptFlowLayout::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange) {
        QQuickItem *child = data.item;
        // Only implicit sizes are watched, not the position and actual size that updatePolish()
        // itself sets.
        connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange) {
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

QList<QQuickItem *> TranscriptFlowLayout::words() const
{
    QList<QQuickItem *> items;
    for (QQuickItem *child : childItems()) {
        // The repeater that makes the words is a child too, drawing nothing.
        if (child->isVisible() && !child->inherits("QQuickRepeater")) {
            items.append(child);
        }
    }
    return items;
}

void TranscriptFlowLayout::updatePolish()
{
    const QList<QQuickItem *> items = words();
    QList<QSizeF> sizes;
    sizes.reserve(items.size());
    for (const QQuickItem *item : items) {
        sizes.append(QSizeF(item->implicitWidth(), item->implicitHeight()));
    }
    const auto arranged = m_flow.arrange(sizes, m_flow.maxWidth);
    // arrange() gives one origin for each size, in order, so items, sizes and origins share an
    // index.
    for (int i = 0; i < items.size(); ++i) {
        items[i]->setPosition(arranged.origins[i]);
        items[i]->setSize(sizes[i]);
    }
    setImplicitSize(arranged.size.width(), arranged.size.height());
}

} // namespace vx
