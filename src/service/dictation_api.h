#pragma once

#include "service/feature_records.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace vx {

// Voice memos: upload the recording, register it as a dictation of a note
// block, retry or cancel it. Every call throws APIError.
class DictationAPI {
public:
    virtual ~DictationAPI() = default;

    // Streams the file at `file` to the service and answers its key.
    virtual QCoro::Task<QString> putImage(QString file, QString mime) = 0;
    virtual QCoro::Task<DictationCreated> startDictation(QString noteId, QString sectionBlockId, QString audioKey,
                                                         qint64 durationMs) = 0;
    virtual QCoro::Task<> retryDictation(QString id) = 0;
    virtual QCoro::Task<> cancelDictation(QString id) = 0;
};

} // namespace vx
