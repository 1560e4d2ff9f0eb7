/*
 * Presents a list of search hits to QML as flat rows. setHits() compares the old and new lists
 * position by position, signals the rows that differ, then grows or shrinks the tail. data() works
 * out the folder line, snippet words and icon from the stored hit on each request, so a replaced
 * hit leaves nothing derived to refresh.
 */
#include "mainwindow/search_hits_model.h"

#include "library/search_client.h"
#include "mainwindow/item_icon_face.h"

#include <QVariantMap>

namespace vx {

namespace {

bool isProject(const SearchResult &hit)
{
    // A hit without a kind counts as not being a project, so it keeps its folder line and snippet.
    return hit.kind.value_or(QString()) == QLatin1String("project");
}

} // namespace

SearchHitsModel::SearchHitsModel(QObject *parent) : QAbstractListModel(parent) {}

int SearchHitsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QString SearchHitsModel::folderLine(const SearchResult &hit)
{
    return hit.folder && !isProject(hit) ? hit.folder->name : QString();
}

QVariantList SearchHitsModel::snippetWords(const SearchResult &hit)
{
    QVariantList words;
    if (isProject(hit)) {
        return words;
    }
    // Each piece is a run of non-space characters plus the whitespace after it, so "ab  cd" gives
    // "ab  " and "cd". Whitespace at the start of a part becomes a piece of its own. A word that
    // spans two parts stays in two pieces, because a piece carries a single bold flag.
    for (const SnippetPart &part : hit.snippetParts()) {
        qsizetype start = 0;
        const QString &text = part.text;
        while (start < text.size()) {
            qsizetype end = start;
            while (end < text.size() && !text.at(end).isSpace()) {
                ++end;
            }
            while (end < text.size() && text.at(end).isSpace()) {
                ++end;
            }
            words.append(QVariantMap{{QStringLiteral("text"), text.mid(start, end - start)},
                                     {QStringLiteral("bold"), part.marked}});
            start = end;
        }
    }
    return words;
}

QVariant SearchHitsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const SearchResult &hit = m_hits.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return hit.title;
    case FolderRole:
        return folderLine(hit);
    case SnippetRole:
        return snippetWords(hit);
    case IconSymbolRole:
        return itemIconFace(item(hit), hit.color).symbol;
    case IconDotRole:
        return itemIconFace(item(hit), hit.color).dot;
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchHitsModel::roleNames() const
{
    return {{TitleRole, "title"},
            {FolderRole, "folderName"},
            {SnippetRole, "snippet"},
            {IconSymbolRole, "iconSymbol"},
            {IconDotRole, "iconDot"}};
}

void SearchHitsModel::setHits(const QList<SearchResult> &hits)
{
    const qsizetype before = m_hits.size();
    const qsizetype kept = std::min(before, hits.size());
    for (qsizetype i = 0; i < kept; ++i) {
        if (m_hits.at(i) != hits.at(i)) {
            m_hits[i] = hits.at(i);
            // No roles are named, which tells views that every role of the row may have changed.
            emit dataChanged(index(int(i)), index(int(i)));
        }
    }
    // Row ranges are inclusive: going from 5 hits to 3 removes rows 3 to 4, and going from 3 to 5
    // inserts rows 3 to 4. The begin call has to come before m_hits changes size.
    if (hits.size() < before) {
        beginRemoveRows({}, int(hits.size()), int(before - 1));
        m_hits.resize(hits.size());
        endRemoveRows();
    } else if (hits.size() > before) {
        beginInsertRows({}, int(before), int(hits.size() - 1));
        m_hits.append(hits.mid(before));
        endInsertRows();
    }
    if (hits.size() != before) {
        emit countChanged();
    }
}

} // namespace vx
