#pragma once

#include "service/project_records.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace vx {

// A project's aggregate stickies. Every call throws APIError.
class ProjectAggregatesAPI {
public:
    virtual ~ProjectAggregatesAPI() = default;

    virtual QCoro::Task<ProjectAggregates> projectTree(QString projectId) = 0;
    virtual QCoro::Task<> deleteAggregate(QString projectId, QString noteId) = 0;
};

} // namespace vx
