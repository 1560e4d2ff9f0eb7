#pragma once

#include "service/note.h"
#include "stores/notes_store.h"

#include <QHash>
#include <QMap>
#include <QSet>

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
    // The colour of the latest recolour on the other device, when it is
    // known to have been taken.
    QHash<QString, QString> remoteColor;
    QHash<QString, qint64> remoteLayout;
    std::set<QString> remoteDeleted;

    // Once everything has settled: no deleted note is back, no new note is
    // lost, colours and moves newer than any remote edit are kept, and a
    // remote recolour newer than any made here wins.
    // Notes in `except` are left out.
    void check(const QMap<QString, Note> &served, const NotesStore &store, const QSet<QString> &except = {}) const
    {
        for (const auto &[id, expect] : local) {
            if (except.contains(id)) {
                continue;
            }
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
            const qint64 remoteStamp = remoteAppearance.value(id, 0);
            if (expect.appearanceStamp && *expect.appearanceStamp > remoteStamp) {
                EXPECT_EQ(final.color, expect.color) << "colour lost: " << qPrintable(id);
            } else if (remoteColor.contains(id) && (!expect.appearanceStamp || remoteStamp > *expect.appearanceStamp)) {
                EXPECT_EQ(final.color, remoteColor.value(id)) << "remote colour lost: " << qPrintable(id);
            }
            if (expect.layoutStamp && *expect.layoutStamp > remoteLayout.value(id, 0)) {
                EXPECT_EQ(final.layout ? final.layout->x : std::nullopt, expect.x) << "move lost: " << qPrintable(id);
            }
        }
        for (auto colour = remoteColor.cbegin(); colour != remoteColor.cend(); ++colour) {
            if (local.count(colour.key()) == 0 && served.contains(colour.key())) {
                EXPECT_EQ(served[colour.key()].color, colour.value()) << "remote colour lost: " << qPrintable(colour.key());
            }
        }
    }
};

} // namespace vx::test
