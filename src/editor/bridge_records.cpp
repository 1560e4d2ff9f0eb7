#include "editor/bridge_records.h"

#include "platform/json.h"
#include "service/people.h"

#include <array>
#include <utility>

namespace vx {

namespace {

template <typename Enum, std::size_t N>
QString rawOf(const std::array<std::pair<Enum, const char *>, N> &table, Enum value)
{
    for (const auto &[entry, raw] : table) {
        if (entry == value) {
            return QString::fromLatin1(raw);
        }
    }
    return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> fromRaw(const std::array<std::pair<Enum, const char *>, N> &table, const QString &raw)
{
    for (const auto &[entry, text] : table) {
        if (raw == QLatin1String(text)) {
            return entry;
        }
    }
    return std::nullopt;
}

constexpr std::array<std::pair<FindAction, const char *>, 3> kFindActions{{
    {FindAction::open, "open"},
    {FindAction::next, "next"},
    {FindAction::previous, "previous"},
}};

constexpr std::array<std::pair<ScrollPhase, const char *>, 6> kScrollPhases{{
    {ScrollPhase::began, "began"},
    {ScrollPhase::ended, "ended"},
    {ScrollPhase::cancelled, "cancelled"},
    {ScrollPhase::momentumBegan, "momentumBegan"},
    {ScrollPhase::momentumEnded, "momentumEnded"},
    {ScrollPhase::mouse, "none"},
}};

constexpr std::array<std::pair<DictationBridgeStatus, const char *>, 7> kDictationStatuses{{
    {DictationBridgeStatus::recording, "recording"},
    {DictationBridgeStatus::paused, "paused"},
    {DictationBridgeStatus::resumed, "resumed"},
    {DictationBridgeStatus::stopped, "stopped"},
    {DictationBridgeStatus::uploaded, "uploaded"},
    {DictationBridgeStatus::denied, "denied"},
    {DictationBridgeStatus::failed, "failed"},
}};

} // namespace

QString rawValue(FindAction action)
{
    return rawOf(kFindActions, action);
}

QString rawValue(ScrollPhase phase)
{
    return rawOf(kScrollPhases, phase);
}

QString rawValue(DictationBridgeStatus status)
{
    return rawOf(kDictationStatuses, status);
}

std::optional<FindAction> findActionFromRaw(const QString &raw)
{
    return fromRaw(kFindActions, raw);
}

std::optional<ScrollPhase> scrollPhaseFromRaw(const QString &raw)
{
    return fromRaw(kScrollPhases, raw);
}

std::optional<DictationBridgeStatus> dictationBridgeStatusFromRaw(const QString &raw)
{
    return fromRaw(kDictationStatuses, raw);
}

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
    object.insert(QStringLiteral("avatarUrl"), avatarUrl ? QJsonValue(*avatarUrl) : QJsonValue(QJsonValue::Null));
    return object;
}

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
