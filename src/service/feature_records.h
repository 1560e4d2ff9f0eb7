#pragma once

#include "platform/json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Records of the feature endpoints: voice-memo dictations, the service-side
// scribe, filing, the meeting copilot's session, the migration and the
// assistant executor's key.
namespace vx {

// The answer to starting a dictation. `state` is the service's processing
// state, passed through as it is.
struct DictationCreated {
    QString id;
    QString state;

    static DictationCreated fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const DictationCreated &) const = default;
};

// The body of starting a dictation of a recorded voice memo.
struct DictationBody {
    QString sectionBlockId;
    QString audioKey;
    qint64 durationMs = 0;

    static DictationBody fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const DictationBody &) const = default;
};

// A text or an uploaded file handed to the scribe. `source` names the
// feature that asks ("dictation").
struct ScribeRequest {
    std::optional<QString> text;
    std::optional<QString> fileKey;
    std::optional<QString> fileName;
    std::optional<QString> mime;
    std::optional<QString> projectId;
    QString source;

    static ScribeRequest fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const ScribeRequest &) const = default;
};

// The answer to handing something to the scribe: the run that files it.
struct ScribeAccepted {
    QString runId;

    static ScribeAccepted fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const ScribeAccepted &) const = default;
};

// One scribe run, as polled until it is done or failed.
struct ScribeRun {
    enum class Status { queued, running, done, failed };

    // One note the run wrote.
    struct Write {
        QString noteId;
        QString title;
        std::optional<QString> section;

        static Write fromJson(const QJsonObject &object);
        QJsonObject toJson() const;
        bool operator==(const Write &) const = default;
    };

    QString runId;
    Status status = Status::queued;
    // Empty when the service gave none.
    QString trigger;
    std::optional<QString> projectId;
    std::optional<QString> projectName;
    std::optional<QString> summary;
    std::optional<QString> answer;
    QList<Write> writes;
    // The failure text of a failed run.
    std::optional<QString> error;

    static ScribeRun fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const ScribeRun &) const = default;
};

QString rawValue(ScribeRun::Status status);
std::optional<ScribeRun::Status> scribeRunStatusFromRaw(const QString &raw);

// The answer to undoing a scribe run: how many writes were undone and how
// many were kept.
struct ScribeUndo {
    qint64 undone = 0;
    qint64 kept = 0;

    static ScribeUndo fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const ScribeUndo &) const = default;
};

// The body of filing a note into a project.
struct FilingBody {
    QString projectId;

    static FilingBody fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const FilingBody &) const = default;
};

// The body of starting a copilot session; `tz` is the current time zone's
// identifier.
struct CopilotStartBody {
    std::optional<QString> projectId;
    QString tz;

    static CopilotStartBody fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const CopilotStartBody &) const = default;
};

// The body of ending a copilot session. The meeting copilot owns the shape
// of its transcript segments and cards; they travel here as it wrote them.
struct CopilotEndBody {
    QJsonArray segments;
    QJsonArray cards;

    static CopilotEndBody fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const CopilotEndBody &) const = default;
};

// The answer to ending a copilot session; an empty object is a valid answer.
struct CopilotEnded {
    std::optional<QString> runId;

    static CopilotEnded fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const CopilotEnded &) const = default;
};

// The answer to applying the migration.
struct MigrationApplied {
    qint64 applied = 0;

    static MigrationApplied fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const MigrationApplied &) const = default;
};

// The answer to asking for a new executor key: a run-time credential that is
// neither stored nor logged here.
struct AgentKey {
    QString key;

    static AgentKey fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const AgentKey &) const = default;
};

} // namespace vx

namespace vx::json {

template <>
struct Codec<ScribeRun::Status> {
    static std::optional<ScribeRun::Status> read(const QJsonValue &value)
    {
        return value.isString() ? scribeRunStatusFromRaw(value.toString()) : std::nullopt;
    }
    static QJsonValue write(ScribeRun::Status value) { return rawValue(value); }
};

} // namespace vx::json
