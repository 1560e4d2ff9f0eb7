/*
 * Gives the small bridge enumerations their wire names and turns the bridge records into JSON
 * objects. Each enumeration has one table, read by rawValue in one direction and by its FromRaw
 * function in the other, so the two cannot drift apart. The toJson functions build a fresh object
 * at each call and change nothing.
 */
#include "editor/bridge_records.h"

#include "platform/enum_table.h"
#include "platform/json.h"
#include "service/people.h"

namespace vx {

namespace {

// The size is part of the type, so a new action needs both a row and a higher number here.
constexpr EnumTable<FindAction, 3> kFindActions{{
    {FindAction::open, QLatin1StringView("open")},
    {FindAction::next, QLatin1StringView("next")},
    {FindAction::previous, QLatin1StringView("previous")},
}};

// Names match the enumerators except in the last row: mouse is written "none", and reading "none"
// gives mouse back.
constexpr EnumTable<ScrollPhase, 6> kScrollPhases{{
    {ScrollPhase::began, QLatin1StringView("began")},
    {ScrollPhase::ended, QLatin1StringView("ended")},
    {ScrollPhase::cancelled, QLatin1StringView("cancelled")},
    {ScrollPhase::momentumBegan, QLatin1StringView("momentumBegan")},
    {ScrollPhase::momentumEnded, QLatin1StringView("momentumEnded")},
    {ScrollPhase::mouse, QLatin1StringView("none")},
}};

// These names reach the page in dictation status messages; the host sends "stopped" when a note's
// last page closes.
constexpr EnumTable<DictationBridgeStatus, 7> kDictationStatuses{{
    {DictationBridgeStatus::recording, QLatin1StringView("recording")},
    {DictationBridgeStatus::paused, QLatin1StringView("paused")},
    {DictationBridgeStatus::resumed, QLatin1StringView("resumed")},
    {DictationBridgeStatus::stopped, QLatin1StringView("stopped")},
    {DictationBridgeStatus::uploaded, QLatin1StringView("uploaded")},
    {DictationBridgeStatus::denied, QLatin1StringView("denied")},
    {DictationBridgeStatus::failed, QLatin1StringView("failed")},
}};

} // namespace

QString rawValue(FindAction action)
{
    return nameIn(kFindActions, action);
}

QString rawValue(ScrollPhase phase)
{
    return nameIn(kScrollPhases, phase);
}

QString rawValue(DictationBridgeStatus status)
{
    return nameIn(kDictationStatuses, status);
}

// None for a name the table does not hold; the same goes for the two functions below.
std::optional<FindAction> findActionFromRaw(const QString &raw)
{
    return valueIn(kFindActions, raw);
}

std::optional<ScrollPhase> scrollPhaseFromRaw(const QString &raw)
{
    return valueIn(kScrollPhases, raw);
}

std::optional<DictationBridgeStatus> dictationBridgeStatusFromRaw(const QString &raw)
{
    return valueIn(kDictationStatuses, raw);
}

// Positional initialisation: the order must follow the fields of BridgeMember, where three
// neighbours are plain strings and a swap would still compile.
BridgeMember BridgeMember::from(const Member &member)
{
    return {member.userId, member.name, member.email, member.avatarUrl};
}

QJsonObject BridgeMember::toJson() const
{
    QJsonObject object;
    json::put(object, "userId", userId);
    json::put(object, "name", name);
    json::put(object, "email", email);
    // Inserted by hand because this key has to be present even without a picture, as null.
    object.insert(QStringLiteral("avatarUrl"), avatarUrl ? QJsonValue(*avatarUrl) : QJsonValue(QJsonValue::Null));
    return object;
}

// preview, color and folderId are optional and are left out when empty.
QJsonObject BridgeNote::toJson() const
{
    QJsonObject object;
    json::put(object, "id", id);
    json::put(object, "title", title);
    json::put(object, "preview", preview);
    json::put(object, "color", color);
    json::put(object, "folderId", folderId);
    return object;
}

QJsonObject BridgeProjectRef::toJson() const
{
    QJsonObject object;
    json::put(object, "folderId", folderId);
    json::put(object, "name", name);
    json::put(object, "color", color);
    return object;
}

QJsonObject BridgeProject::toJson() const
{
    QJsonObject object;
    json::put(object, "folderId", folderId);
    json::put(object, "name", name);
    return object;
}

// The times are 64-bit integers in milliseconds.
QJsonObject BridgeLiveSegment::toJson() const
{
    QJsonObject object;
    json::put(object, "speaker", speaker);
    json::put(object, "startMs", startMs);
    json::put(object, "endMs", endMs);
    json::put(object, "text", text);
    return object;
}

} // namespace vx
