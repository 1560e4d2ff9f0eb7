#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The small records and enumerations carried by the messages to the editor
// page. Each record's JSON keys are its field names.
namespace vx {

struct Member;

enum class FindAction { open, next, previous };
// `mouse` is a scroll without gesture phases (a classic wheel), written "none".
enum class ScrollPhase { began, ended, cancelled, momentumBegan, momentumEnded, mouse };
enum class DictationBridgeStatus { recording, paused, resumed, stopped, uploaded, denied, failed };

QString rawValue(FindAction action);
QString rawValue(ScrollPhase phase);
QString rawValue(DictationBridgeStatus status);
std::optional<FindAction> findActionFromRaw(const QString &raw);
std::optional<ScrollPhase> scrollPhaseFromRaw(const QString &raw);
std::optional<DictationBridgeStatus> dictationBridgeStatusFromRaw(const QString &raw);

// A member of the sticky, offered for mentions. The one optional field that is
// written as an explicit null rather than left out.
struct BridgeMember {
    QString userId;
    QString name;
    QString email;
    std::optional<QString> avatarUrl;

    // The member's fields; the role is not the page's business.
    static BridgeMember from(const Member &member);
    QJsonObject toJson() const;

    bool operator==(const BridgeMember &) const = default;
};

// A note offered for links and references.
struct BridgeNote {
    QString id;
    QString title;
    std::optional<QString> preview;
    std::optional<QString> color;
    std::optional<QString> folderId;

    QJsonObject toJson() const;

    bool operator==(const BridgeNote &) const = default;
};

// A project offered to the page; `color` is its own sticky's, when known.
struct BridgeProjectRef {
    QString folderId;
    QString name;
    std::optional<QString> color;

    QJsonObject toJson() const;

    bool operator==(const BridgeProjectRef &) const = default;
};

// The project whose own sticky the page is editing.
struct BridgeProject {
    QString folderId;
    QString name;

    QJsonObject toJson() const;

    bool operator==(const BridgeProject &) const = default;
};

// One segment of a meeting's live transcript.
struct BridgeLiveSegment {
    QString speaker;
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;

    QJsonObject toJson() const;

    bool operator==(const BridgeLiveSegment &) const = default;
};

} // namespace vx
