/*
 * Turns an unsaved end into JSON and back. Both directions use the same four keys and keep the
 * order of the lists, and each nested type converts itself.
 */
#include "copilot/copilot_receipt.h"

#include "platform/error.h"

#include <QJsonArray>

namespace vx {

QJsonObject CopilotReceipt::UnsavedEnd::toJson() const
{
    QJsonArray segmentArray;
    for (const Segment &segment : segments) {
        segmentArray.append(segment.toJson());
    }
    QJsonArray cardArray;
    for (const CopilotCard &card : cards) {
        cardArray.append(card.toJson());
    }
    return QJsonObject{{"session", session.toJson()},
                       {"segments", segmentArray},
                       {"cards", cardArray},
                       {"transcript", transcript}};
}

std::optional<CopilotReceipt::UnsavedEnd> CopilotReceipt::UnsavedEnd::fromJson(const QJsonObject &object)
{
    // The shapes are checked first, because Qt's toObject(), toArray() and toString() turn a
    // missing or mistyped value into an empty one without failing.
    if (!object.value("session").isObject() || !object.value("segments").isArray()
        || !object.value("cards").isArray() || !object.value("transcript").isString()) {
        return std::nullopt;
    }
    try {
        UnsavedEnd end;
        end.session = CopilotSession::fromJson(object.value("session").toObject());
        for (const QJsonValue &value : object.value("segments").toArray()) {
            end.segments.append(Segment::fromJson(value.toObject()));
        }
        for (const QJsonValue &value : object.value("cards").toArray()) {
            end.cards.append(CopilotCard::fromJson(value.toObject()));
        }
        end.transcript = object.value("transcript").toString();
        return end;
    } catch (const Error &) {
        // One failing element gives up the whole value, since a partial one would lose segments or
        // cards unnoticed.
        return std::nullopt;
    }
}

} // namespace vx
