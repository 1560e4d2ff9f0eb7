#pragma once

#include "editor/editor_page.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QUrl>

namespace vx::test {

// An editor page that records what its host does to it, and lets a test act
// as the page: post messages, click links, crash.
class RecordingEditorPage final : public EditorPage {
public:
    QList<QUrl> loads;
    QStringList scripts;
    int stops = 0;
    int focuses = 0;
    bool keyboard = false;
    std::optional<QRectF> screenOffset;

    void load(const QUrl &url) override { loads.append(url); }
    void runScript(const QString &script) override { scripts.append(script); }
    // The recorded scripts are evaluated as they are run.
    void afterScripts(std::function<void()> done) override { done(); }
    void stopLoading() override { ++stops; }
    void focus() override { ++focuses; }
    bool hasKeyboard() const override { return keyboard; }
    std::optional<QRectF> toScreen(const QRectF &rect) const override
    {
        if (!screenOffset) {
            return std::nullopt;
        }
        return rect.translated(screenOffset->topLeft());
    }

    // The page posts a message (JSON text).
    void send(const QString &json)
    {
        if (onMessage) {
            onMessage(QJsonValue(json));
        }
    }

    // The messages the page received, as JSON objects, in order.
    QList<QJsonObject> received() const
    {
        QList<QJsonObject> messages;
        for (const QString &script : scripts) {
            const qsizetype open = script.indexOf(QLatin1Char('('));
            const qsizetype close = script.lastIndexOf(QLatin1Char(')'));
            messages.append(QJsonDocument::fromJson(script.mid(open + 1, close - open - 1).toUtf8()).object());
        }
        return messages;
    }
    QStringList receivedTypes() const
    {
        QStringList types;
        for (const QJsonObject &message : received()) {
            types.append(message.value(QStringLiteral("type")).toString());
        }
        return types;
    }
};

} // namespace vx::test
