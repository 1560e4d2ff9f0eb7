#pragma once

#include "service/note.h"
#include "stores/notes_store.h"

#include <QHash>
#include <QMap>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

namespace vx::test {

// What a user did to notes on one device and must survive syncing, next to
// what another device did to the same notes meanwhile (a later remote edit
// may rightly win). Shared by the randomised sync runs.
struct SyncExpectations {
    struct Local {
        bool created = false;
        bool deleted = false;
        std::optional<qint64> appearanceStamp;
        QString color;
        std::optional<qint64> layoutStamp;
        std::optional<double> x;
    };

    std::map<QString, Local> local;
    QHash<QString, qint64> remoteAppearance;
    QHash<QString, qint64> remoteLayout;
    std::set<QString> remoteDeleted;

    // Once everything has settled: no deleted note is back, no new note is
    // lost, and colours and moves newer than any remote edit are kept.
    void check(const QMap<QString, Note> &served, const NotesStore &store) const
    {
        for (const auto &[id, expect] : local) {
            const bool onService = served.contains(id);
            if (expect.deleted) {
                EXPECT_FALSE(onService) << "deleted note back: " << qPrintable(id);
                EXPECT_FALSE(store.notes().contains(id)) << "deleted note back here: " << qPrintable(id);
                continue;
            }
            if (remoteDeleted.contains(id)) {
                continue;
            }
            if (expect.created) {
                EXPECT_TRUE(onService) << "new note lost: " << qPrintable(id);
            }
            if (!onService) {
                continue;
            }
            const Note &final = served[id];
            if (expect.appearanceStamp && *expect.appearanceStamp > remoteAppearance.value(id, 0)) {
                EXPECT_EQ(final.color, expect.color) << "colour lost: " << qPrintable(id);
            }
            if (expect.layoutStamp && *expect.layoutStamp > remoteLayout.value(id, 0)) {
                EXPECT_EQ(final.layout ? final.layout->x : std::nullopt, expect.x) << "move lost: " << qPrintable(id);
            }
        }
    }
};

} // namespace vx::test
