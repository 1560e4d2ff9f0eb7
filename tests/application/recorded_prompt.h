#pragma once

#include "application/updater.h"

#include <QStringList>

namespace vx::test {

// What an update check showed, as "offer <version>", "upToDate" or "failed";
// the offer's acceptance is kept to be called.
struct RecordedPrompt final : UpdatePrompt {
    QStringList &shown;
    std::function<void()> &accept;

    RecordedPrompt(QStringList &shown, std::function<void()> &accept) : shown(shown), accept(accept) {}
    void offer(const QString &version, std::function<void()> openPage) override
    {
        shown << "offer " + version;
        accept = std::move(openPage);
    }
    void upToDate() override { shown << "upToDate"; }
    void failed() override { shown << "failed"; }
};

} // namespace vx::test
