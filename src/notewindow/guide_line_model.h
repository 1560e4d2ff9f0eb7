#pragma once

#include "notewindow/snap_guides.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace vx {

// The lines one guide overlay shows, as rows its view repeats. A new set of
// lines is merged into the rows: a line that stays keeps its row (only its
// `leaving` flag changes), so its delegate keeps its fade; lines that went
// are removed and new ones appended.
class GuideLineModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by its overlay")
    // Whether lines fade in and out.
    Q_PROPERTY(bool animated READ animated NOTIFY animatedChanged)

public:
    enum Role { VerticalRole = Qt::UserRole + 1, AtRole, LeavingRole };
    Q_ENUM(Role)

    explicit GuideLineModel(QObject *parent = nullptr);

    void setLines(const QList<GuideLine> &lines, bool animated);
    const QList<GuideLine> &lines() const { return m_lines; }
    bool animated() const { return m_animated; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void animatedChanged();

private:
    QList<GuideLine> m_lines;
    bool m_animated = true;
};

} // namespace vx
