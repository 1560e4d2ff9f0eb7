// A seeded, deterministic simulation of the upload queue and the tasks store
// of one machine on which two people take turns: files queued and uploaded,
// task lists loaded, slow answers, failures, offline spells, crashes,
// expired sessions after which the same person or the other one signs in,
// and sign-outs, all on virtual time. Every request is answered for the
// account whose session sent it. At every step the tasks shown are the
// signed-in person's own; at the end no upload reached another person's
// account, and every file queued was uploaded unless its owner signed out
// first.
//
// VX_ACCOUNTS_SIM_SEEDS=n runs seeds 1..n (default 100);
// VX_ACCOUNTS_SIM_SEED=s replays one seed.

#include "fake_tasks_api.h"
#include "stores/image_store.h"
#include "stores/tasks_store.h"
#include "support/manual_clock.h"
#include "support/run_task.h"
#include "support/scratch_directory.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

using namespace vx;
using namespace vx::test;

namespace {

const QStringList kPeople{QStringLiteral("u1"), QStringLiteral("u2")};

// Whose the file or task is, by what it carries.
QString ownerOf(const QString &text)
{
    // "u1:f3" gives "u1". Text without a colon comes back whole.
    return text.section(QLatin1Char(':'), 0, 0);
}

// The service as the machine's current session reaches it.
struct Network {
    std::shared_ptr<ManualClock> clock;
    // The one generator behind every choice and delay. Runs depend on the order of the draws, so
    // adding or removing one changes everything after it for a given seed.
    std::mt19937_64 &rng;
    // The account of the session the requests go out with.
    std::optional<QString> session;
    // Turned off and on by act(). A request meets it when it leaves and again when its answer is
    // due.
    bool online = true;
    // Off while settling and tearing down, so that no random failure can keep the queue from
    // draining.
    bool faults = true;
    // A log of events stamped with virtual time; its end is printed when a seed fails.
    QStringList trail;

    // Both ends are included. The standard leaves the algorithm of this distribution open, so a
    // seed gives the same run only with the same standard library.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }

    // The account a request is answered for; throws what the way there
    // and back can throw.
    QCoro::Task<QString> travel(QString what)
    {
        // Copied before the wait, because the session can change hands while the request is under
        // way. An upload sent by u1 and answered after u2 signed in still belongs to u1.
        const std::optional<QString> sentFor = session;
        if (!sentFor) {
            throw APIError::unauthorized();
        }
        if (!online) {
            throw APIError::offline();
        }
        co_await clock->sleep(Millis(between(0, 900)));
        // Tested again after the delay: a request that left while online is lost if the machine is
        // offline when the answer comes.
        if (!online) {
            throw APIError::offline();
        }
        if (faults && chance(0.1)) {
            trail.append(QStringLiteral("%1 503 on %2").arg(clock->now().count()).arg(what));
            throw APIError::server(503, QStringLiteral("unavailable"), QString());
        }
        co_return *sentFor;
    }
};

class ServiceImages final : public ImagesAPI {
public:
    explicit ServiceImages(Network &network) : m_network(network) {}

    // What each account received.
    std::map<QString, std::multiset<QString>> received;

    QCoro::Task<QString> putImage(QByteArray bytes, QString mime, bool shareWithBoard) override
    {
        Q_UNUSED(mime);
        Q_UNUSED(shareWithBoard);
        // A file's bytes are its own name, such as "u1:f3", so its owner can be read from what
        // arrived.
        const QString file = QString::fromUtf8(bytes);
        const QString what = QStringLiteral("upload ") + file;
        const QString account = co_await m_network.travel(what);
        // Recorded before the second wait, because the answer can still be lost. The store then
        // sees a failure although the service has the file, and a retry adds it again; the
        // multiset keeps both copies.
        received[account].insert(file);
        m_network.trail.append(QStringLiteral("%1 %2 received %3").arg(m_network.clock->now().count()).arg(account, file));
        co_await m_network.clock->sleep(Millis(m_network.between(0, 600)));
        // The upload that arrived but whose answer did not, the case that makes clients send a
        // file twice.
        if (!m_network.online || (m_network.faults && m_network.chance(0.05))) {
            throw APIError::offline();
        }
        const QString key = QStringLiteral("u/%1/%2.png").arg(account, QUuid::createUuid().toString(QUuid::WithoutBraces));
        co_return key;
    }
    // Not coroutines, so these throw from the call itself and not when the task is awaited.
    QCoro::Task<Download> image(QString) override { throw APIError::offline(); }
    QCoro::Task<Download> favicon(QString) override { throw APIError::offline(); }
    QCoro::Task<Download> linkPreview(QString, bool) override { throw APIError::offline(); }
    QCoro::Task<Download> boardAsset(QString, QString) override { throw APIError::offline(); }

private:
    Network &m_network;
};

class ServiceTasks final : public TasksAPI {
public:
    explicit ServiceTasks(Network &network) : m_network(network) {}

    // Each account's tasks on the service, which can change while nobody is signed in.
    std::map<QString, QList<TaskRow>> rows;

    QCoro::Task<QList<TaskRow>> tasks() override
    {
        const QString what = QStringLiteral("tasks");
        const QString account = co_await m_network.travel(what);
        // Read after the journey, so rows added while the request was under way are in the answer.
        const QList<TaskRow> list = rows[account];
        co_return list;
    }
    QCoro::Task<QList<TaskRow>> tasks(QStringList noteIds) override
    {
        const QString what = QStringLiteral("tasks of notes");
        const QString account = co_await m_network.travel(what);
        QList<TaskRow> list;
        for (const TaskRow &row : rows[account]) {
            // Only rows of the notes asked for, still taken from the sending account's list alone.
            if (noteIds.contains(row.noteId)) {
                list.append(row);
            }
        }
        co_return list;
    }
    QCoro::Task<TaskRow> patchTask(QString, QString, TaskPatch) override { throw APIError::offline(); }

private:
    Network &m_network;
};

class AccountsSimulation {
public:
    explicit AccountsSimulation(quint64 seed) : m_rng(seed)
    {
        for (const QString &person : kPeople) {
            for (int i = 0; i < 3; ++i) {
                // Notes n0 to n2 for each person, with the owner in the note id, so a row shown to
                // the wrong person can be recognised.
                m_tasks->rows[person].append(taskRow(person + QStringLiteral(":n%1").arg(i), QStringLiteral("b1")));
            }
        }
        // Set before the launch, which signs the stores in to whatever session it finds.
        m_net.session = kPeople.first();
        launch();
    }

    ~AccountsSimulation()
    {
        // The stores go first; then the clock runs on so that requests still sleeping can end
        // while the network and the services they refer to exist.
        m_net.faults = false;
        m_images.reset();
        m_tasksStore.reset();
        m_clock->advance(60s);
    }

    void agitate(int steps)
    {
        for (int step = 0; step < steps; ++step) {
            // Time moves before each action, so requests and timers from earlier steps finish, or
            // fail, between any two actions.
            m_clock->advance(Millis(between(0, 1500)));
            act();
            checkTasksAreTheSessionsOwn();
        }
    }

    // Faults stop; each person signs in once more and their queue drains.
    void settle()
    {
        m_net.faults = false;
        m_net.online = true;
        note(QStringLiteral("settle"));
        // Longer than any timer act() sets: the relaunch takes up to 3 s, a sign-in 4 s and an
        // offline spell 6 s. Afterwards none is left to disturb the steps below.
        m_clock->advance(10s);
        if (!m_images) {
            launch();
        }
        for (const QString &person : kPeople) {
            if (m_net.session && *m_net.session != person) {
                // The change of person goes through an expired session and not a sign-out, because
                // signing out would drop the files that are still to be uploaded.
                expire();
            }
            if (!m_net.session) {
                signIn(person);
            }
            // An upload takes at most 900 + 600 ms, so even one after another at least six fit
            // into a round's 10 s; later rounds pick up what is left.
            for (int round = 0; round < 3; ++round) {
                start(m_images->retryPending());
                start(m_tasksStore->load());
                m_clock->advance(10s);
            }
            checkTasksAreTheSessionsOwn();
            EXPECT_EQ(m_tasksStore->rows().size(), m_tasks->rows[person].size()) << qPrintable(person);
        }
    }

    void check() const
    {
        // What arrived is checked first. Two copies of a file are allowed, as a lost answer leads
        // to a retry.
        for (const auto &[account, files] : m_uploads->received) {
            for (const QString &file : files) {
                EXPECT_EQ(ownerOf(file), account) << "another person's file reached " << qPrintable(account);
            }
        }
        // Then what was expected. m_queued no longer holds the files dropped by a sign-out, so
        // each one left must have arrived.
        for (const auto &[person, files] : m_queued) {
            const auto received = m_uploads->received.find(person);
            for (const QString &file : files) {
                EXPECT_TRUE(received != m_uploads->received.end() && received->second.contains(file))
                    << "queued file never uploaded: " << qPrintable(file);
            }
        }
    }

    // The last 80 lines: with 200 in the trail it starts at index 120, with fewer than 80 at the
    // beginning.
    QString trail() const { return m_net.trail.mid(std::max<qsizetype>(0, m_net.trail.size() - 80)).join('\n'); }

private:
    int between(int low, int high) { return m_net.between(low, high); }
    bool chance(double p) { return m_net.chance(p); }
    void note(const QString &line) { m_net.trail.append(QStringLiteral("%1 %2").arg(m_clock->now().count()).arg(line)); }

    // (Signed out, the last account's rows may wait in the file for its
    // return; nobody is shown them.)
    void checkTasksAreTheSessionsOwn()
    {
        // Nothing is shown after a crash, when there is no store, or while signed out.
        if (!m_tasksStore || !m_net.session) {
            return;
        }
        for (const TaskRow &row : m_tasksStore->rows()) {
            // A failed ASSERT leaves only this helper. The run goes on, and the test body notices
            // the failure after the last check.
            ASSERT_EQ(ownerOf(row.noteId), *m_net.session) << "another person's task shown";
        }
    }

    // --- The application ---------------------------------------------------

    void launch()
    {
        // A new number for each launch lets a delayed sign-in tell whether the process it was
        // meant for is still the running one.
        ++m_process;
        // Opened on the same directories as before, so the new store finds what the previous
        // process left on disk.
        m_images = std::make_unique<ImageStore>(*m_uploads, m_dir.filePath("uploads"), m_dir.filePath("images"),
                                                [](QString path) -> QCoro::Task<std::optional<QByteArray>> {
                                                    QFile file(path);
                                                    if (!file.open(QIODevice::ReadOnly)) {
                                                        // A file that cannot be opened is reported as
                                                        // absent, not as an error.
                                                        co_return std::nullopt;
                                                    }
                                                    co_return file.readAll();
                                                });
        // Set before accountKnown() retries the queue, so no upload can finish without a handler.
        m_images->onUploaded = [this](const ImageStore::PendingUpload &record, const QString &) {
            // The sticky's editor takes the key.
            m_images->forget(record.localId);
        };
        m_tasksStore = std::make_unique<TasksStore>(m_tasks, m_dir.filePath("tasks.json"));
        note(QStringLiteral("launched"));
        // The session outlives a crash, so a relaunch goes on as the same person without a new
        // sign-in.
        if (m_net.session) {
            accountKnown();
        }
    }

    void accountKnown()
    {
        // Both stores learn the account before the load and the retry start, since those act for
        // the current account. Needs a session.
        m_images->useAccount(*m_net.session);
        m_tasksStore->useAccount(*m_net.session);
        start(m_tasksStore->load());
        start(m_images->retryPending());
    }

    void crash()
    {
        note(QStringLiteral("crash"));
        // Destroyed without reset(), so nothing is cleared on purpose and the queue has to survive
        // on disk. Requests already sent go on in the network.
        m_images.reset();
        m_tasksStore.reset();
        m_clock->schedule(Millis(between(100, 3000)), [this] {
            // Skipped if something else has launched the application by then.
            if (!m_images) {
                launch();
            }
        });
    }

    void expire()
    {
        note(QStringLiteral("expired: ") + m_net.session.value_or(QString()));
        // Cleared before the stores are reset, so a request they might make from here on is
        // refused instead of going out for the old account. Callers make sure the stores exist.
        m_net.session.reset();
        m_images->reset(SignOutReason::expired);
        m_tasksStore->reset(SignOutReason::expired);
    }

    void signOut()
    {
        const QString person = *m_net.session;
        note(QStringLiteral("signed out: ") + person);
        m_net.session.reset();
        // The reason makes the difference to expire(): here the person leaves for good and the
        // queue goes, there it waits for them to return.
        m_images->reset(SignOutReason::user);
        m_tasksStore->reset(SignOutReason::user);
        // What had not reached the service is dropped with the queue.
        auto &queued = m_queued[person];
        const auto &received = m_uploads->received[person];
        for (auto file = queued.begin(); file != queued.end();) {
            // erase() returns the next element, so the loop does not step past one. With f1 and f2
            // queued and only f1 received, f2 is taken out and f1 is still required at the end.
            file = received.contains(*file) ? std::next(file) : queued.erase(file);
        }
    }

    void signIn(const QString &person)
    {
        note(QStringLiteral("signed in: ") + person);
        // Set before accountKnown(), which reads it and sends requests at once.
        m_net.session = person;
        accountKnown();
    }

    void act()
    {
        const bool up = m_images != nullptr;
        // Out of 100 rolls, 30 queue a file, 15 retry, 10 load tasks, 7 change tasks on the
        // service, 8 go offline, 10 expire the session, 4 sign out, 6 crash and 10 sign in. A roll
        // that does not fit the current state does nothing.
        const int roll = between(0, 99);
        if (roll < 30) {
            if (up && m_net.session) {
                queueFile();
            }
        } else if (roll < 45) {
            if (up && m_net.session) {
                start(m_images->retryPending());
            }
        } else if (roll < 55) {
            if (up && m_net.session) {
                start(m_tasksStore->load());
            }
        } else if (roll < 62) {
            remoteTasksChange();
        } else if (roll < 70) {
            // One offline spell at a time, so the timer of one cannot end another early.
            if (m_net.online) {
                note(QStringLiteral("offline"));
                m_net.online = false;
                m_clock->schedule(Millis(between(500, 6000)), [this] {
                    note(QStringLiteral("online"));
                    m_net.online = true;
                });
            }
        } else if (roll < 80) {
            // Half the time the next person is drawn from both, otherwise it is u1, so u1 follows
            // in three cases out of four.
            if (up && m_net.session) {
                expire();
                // The same person signs in again, or the other one.
                const QString next = chance(0.5) ? kPeople.at(between(0, 1)) : kPeople.first();
                // Remembered so that a crash before the delay is over cancels this sign-in; the
                // relaunched process has a higher number.
                const int process = m_process;
                m_clock->schedule(Millis(between(200, 4000)), [this, next, process] {
                    // Also dropped if somebody has signed in meanwhile through a later roll.
                    if (m_images && process == m_process && !m_net.session) {
                        signIn(next);
                    }
                });
            }
        } else if (roll < 84) {
            if (up && m_net.session) {
                signOut();
                // Either person with equal odds, so the one who just signed out may come back,
                // this time to an empty queue.
                const QString next = kPeople.at(between(0, 1));
                const int process = m_process;
                m_clock->schedule(Millis(between(200, 4000)), [this, next, process] {
                    if (m_images && process == m_process && !m_net.session) {
                        signIn(next);
                    }
                });
            }
        } else if (roll < 90) {
            if (up) {
                crash();
            }
        } else if (!m_net.session && up) {
            signIn(kPeople.at(between(0, 1)));
        }
    }

    void queueFile()
    {
        const QString person = *m_net.session;
        // The counter runs on across crashes and sign-ins, so no two files of a run share a name.
        const QString file = QStringLiteral("%1:f%2").arg(person).arg(++m_files);
        const QString localId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        note(QStringLiteral("queue ") + file);
        // Recorded before the enqueue, so from this moment the file must arrive unless its owner
        // signs out first.
        m_queued[person].insert(file);
        const auto queued = start(m_images->enqueue(person + QStringLiteral(":note"), localId, file.toUtf8(),
                                                    QStringLiteral("image/png")));
        // An enqueue that ends at once with a value has its record forgotten here; otherwise the
        // record stays until onUploaded forgets it.
        if (queued->done() && queued->value()) {
            m_images->forget(localId);
        }
    }

    void remoteTasksChange()
    {
        const QString person = kPeople.at(between(0, 1));
        auto &rows = m_tasks->rows[person];
        // Happens on the service only. A store shows the new row after its next load, and the
        // person may not even be signed in.
        rows.append(taskRow(person + QStringLiteral(":n%1").arg(++m_notes), QStringLiteral("b1")));
        note(QStringLiteral("tasks of ") + person + QStringLiteral(" changed"));
    }

    // The order of these members matters: the network refers to the generator and the clock, the
    // services to the network, and the stores to the services and the directory. They are
    // destroyed the other way round.
    std::mt19937_64 m_rng;
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    Network m_net{m_clock, m_rng};
    std::unique_ptr<ServiceImages> m_uploads = std::make_unique<ServiceImages>(m_net);
    std::shared_ptr<ServiceTasks> m_tasks = std::make_shared<ServiceTasks>(m_net);
    QTemporaryDir m_dir{scratchDirectory(QStringLiteral("vx-accounts-sim"))};
    std::unique_ptr<ImageStore> m_images;
    std::unique_ptr<TasksStore> m_tasksStore;
    int m_process = 0;
    int m_files = 0;
    // Starts above the first notes, so added ones are n11, n12 and so on and never clash with n0
    // to n2.
    int m_notes = 10;
    // Files each person queued and did not drop by signing out.
    std::map<QString, std::set<QString>> m_queued;
};

std::vector<quint64> seeds()
{
    bool ok = false;
    // Unset or not a number leaves ok false, and the count decides. A valid single seed wins over
    // the count.
    const quint64 one = qEnvironmentVariable("VX_ACCOUNTS_SIM_SEED").toULongLong(&ok);
    if (ok) {
        return {one};
    }
    const int count = qEnvironmentVariableIntValue("VX_ACCOUNTS_SIM_SEEDS", &ok);
    std::vector<quint64> all;
    // A missing or unreadable count means 100; a count of 0 gives an empty list.
    for (int seed = 1; seed <= (ok ? count : 100); ++seed) {
        all.push_back(static_cast<quint64>(seed));
    }
    return all;
}

} // namespace

TEST(AccountsSyncSimulation, NothingCrossesAccountsAndNothingQueuedIsLost)
{
    for (const quint64 seed : seeds()) {
        SCOPED_TRACE(::testing::Message() << "replay with VX_ACCOUNTS_SIM_SEED=" << seed);
        AccountsSimulation simulation(seed);
        simulation.agitate(150);
        simulation.settle();
        simulation.check();
        // Ends at the first failing seed. The failure flag belongs to the whole test, so going on
        // would blame every later seed as well.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "seed " << seed << " failed; last steps:\n" << qPrintable(simulation.trail());
            return;
        }
    }
}
