/*
 * Merges each new set of guide lines into the rows a view already shows and announces every
 * difference through the model's signals. setLines first publishes the animation flag, then
 * removes or updates existing rows, then appends the rest. Row order therefore follows arrival,
 * not the order of the list passed in.
 */
#include "notewindow/guide_line_model.h"

#include <algorithm>

namespace vx {

namespace {

bool sameLine(const GuideLine &a, const GuideLine &b)
{
    // `leaving` is left out, so a line that starts to leave still matches its row.
    return a.vertical == b.vertical && a.at == b.at;
}

} // namespace

GuideLineModel::GuideLineModel(QObject *parent) : QAbstractListModel(parent) {}

void GuideLineModel::setLines(const QList<GuideLine> &lines, bool animated)
{
    if (animated != m_animated) {
        m_animated = animated;
        emit animatedChanged();
    }
    QList<GuideLine> wanted = lines;
    // Runs backwards so a removal does not shift rows yet to be visited. With rows A, B and lines
    // B, C: B matches, A is removed, C is appended.
    for (int row = int(m_lines.size()) - 1; row >= 0; --row) {
        const auto match = std::find_if(wanted.begin(), wanted.end(),
                                        [&](const GuideLine &line) { return sameLine(line, m_lines.at(row)); });
        if (match == wanted.end()) {
            beginRemoveRows({}, row, row);
            m_lines.removeAt(row);
            endRemoveRows();
            continue;
        }
        if (match->leaving != m_lines.at(row).leaving) {
            m_lines[row].leaving = match->leaving;
            emit dataChanged(index(row), index(row), {LeavingRole});
        }
        // A used match is taken out, so duplicates pair one to one and what remains is new.
        wanted.erase(match);
    }
    // An empty insert would give beginInsertRows a last row before its first.
    if (!wanted.isEmpty()) {
        const int first = int(m_lines.size());
        beginInsertRows({}, first, first + int(wanted.size()) - 1);
        m_lines.append(wanted);
        endInsertRows();
    }
}

int GuideLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant GuideLineModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const GuideLine &line = m_lines.at(index.row());
    switch (role) {
    case VerticalRole:
        return line.vertical;
    case AtRole:
        return line.at;
    case LeavingRole:
        return line.leaving;
    default:
        return {};
    }
}

QHash<int, QByteArray> GuideLineModel::roleNames() const
{
    return {{VerticalRole, "vertical"}, {AtRole, "at"}, {LeavingRole, "leaving"}};
}

} // namespace vx
