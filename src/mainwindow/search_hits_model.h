#pragma once

#include "service/search_records.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>

namespace vx {

// The service's hits in the sidebar's search pane, identified by their
// position: a new answer changes, adds and removes rows, never resets.
class SearchHitsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the library sidebar's view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        // The project's name beside a board or sticky hit; empty otherwise.
        FolderRole,
        // [{text, bold}], word by word so that the view can wrap it; empty for
        // a project hit.
        SnippetRole,
        IconSymbolRole,
        IconDotRole,
    };
    Q_ENUM(Role)

    explicit SearchHitsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_hits.size()); }
    const QList<SearchResult> &hits() const { return m_hits; }
    void setHits(const QList<SearchResult> &hits);

    // The snippet's runs cut into words (each keeps the spaces after it), in
    // reading order; none for a project hit.
    static QVariantList snippetWords(const SearchResult &hit);
    // The project's name shown beside a hit.
    static QString folderLine(const SearchResult &hit);

signals:
    void countChanged();

private:
    QList<SearchResult> m_hits;
};

} // namespace vx
