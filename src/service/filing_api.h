#pragma once

#include "service/feature_records.h"
#include "service/project_records.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace vx {

// Filing a sticky into a project and following the run it starts. Every call
// throws APIError.
class FilingAPI {
public:
    virtual ~FilingAPI() = default;

    virtual QCoro::Task<FiledMove> fileNote(QString noteId, QString projectId) = 0;
    virtual QCoro::Task<ScribeRun> scribeRun(QString id) = 0;
    virtual QCoro::Task<ScribeUndo> undoScribe(QString id) = 0;
    // Asks the service to refresh the project and answers the run it started;
    // an answer without one fails as invalidResponse.
    virtual QCoro::Task<QString> refreshProjectRun(QString projectId) = 0;
};

} // namespace vx
