#pragma once

#include "service/feature_records.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace vx {

// The service-side scribe: hand it something to file, follow its run, undo
// it. Every call throws APIError.
class ScribeAPI {
public:
    virtual ~ScribeAPI() = default;

    // Answers the id of the run that files the request.
    virtual QCoro::Task<QString> scribe(ScribeRequest request) = 0;
    virtual QCoro::Task<ScribeRun> scribeRun(QString id) = 0;
    virtual QCoro::Task<ScribeUndo> undoScribe(QString id) = 0;
};

} // namespace vx
