// Memory of open stickies: editor hosts with the editor page against bare web
// views showing an empty page, each set measured as the total proportional
// set size (PSS) of this process and every process it started (the engine's
// zygote and render processes), above what the process held before. Each set
// is measured with one view and with twenty: the difference over nineteen is
// what one more sticky costs ("extra_sticky_MB", against "extra_bare_MB",
// ratio "x_extra"), apart from what the first one brings (the engine, the
// render process). Reports the totals of twenty and their ratio ("x_bare")
// as well.
//
// Chromium's process model is chosen by the engine's flags, read once at
// start: run it again with QTWEBENGINE_CHROMIUM_FLAGS="--process-per-site"
// (one render process per site, what shareEditorRenderProcess sets) to
// compare. The page is the build tree's (resources/editor); set
// VX_BENCH_EDITOR_ROOT to measure another.

#include "editor/editor_host.h"
#include "support/editor_services_stub.h"
#include "editor/editor_scheme.h"
#include "editor/editor_web_data.h"
#include "editor/quick_editor_page.h"
#include "platform/app_config.h"
#include "stores/notes_store.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kViews = 20;
constexpr int kLoadBoundMs = 120'000;
constexpr int kSettleMs = 3000;

// The PSS of one process in kilobytes, 0 when it is gone.
qint64 pssOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // Files under /proc report no size: read them whole.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("Pss:")) {
            return line.mid(4).trimmed().split(' ').first().toLongLong();
        }
    }
    return 0;
}

qint64 parentOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray stat = file.readAll();
    // The command may hold spaces; the fields after its closing parenthesis
    // are the state and then the parent's id.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

// This process and all its descendants, in kilobytes.
qint64 totalPss()
{
    const qint64 self = QCoreApplication::applicationPid();
    QHash<qint64, qint64> parents;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (ok) {
            parents.insert(pid, parentOf(pid));
        }
    }
    qint64 total = 0;
    for (auto it = parents.constBegin(); it != parents.constEnd(); ++it) {
        for (qint64 pid = it.key(); pid > 1; pid = parents.value(pid, -1)) {
            if (pid == self) {
                total += pssOf(it.key());
                break;
            }
        }
    }
    return total;
}

using vx::test::waitUntil;

void settle()
{
    waitUntil([] { return false; }, kSettleMs);
}

struct Scene {
    QQmlEngine engine;
    QQuickWindow window;
    Scene()
    {
        window.resize(1200, 900);
        window.show();
    }
};

// `count` plain web views on an empty page, in the default profile.
qint64 bareViews(Scene &scene, int count)
{
    QQmlComponent component(&scene.engine);
    component.setData("import QtQuick\nimport QtWebEngine\nWebEngineView { url: \"about:blank\" }", QUrl());
    std::vector<std::unique_ptr<QObject>> views;
    int loaded = 0;
    for (int i = 0; i < count; ++i) {
        auto *item = qobject_cast<QQuickItem *>(component.create());
        item->setParentItem(scene.window.contentItem());
        item->setSize(QSizeF(260, 260));
        views.emplace_back(item);
    }
    waitUntil(
        [&] {
            loaded = 0;
            for (const auto &view : views) {
                loaded += view->property("loadProgress").toInt() == 100 ? 1 : 0;
            }
            return loaded == count;
        },
        kLoadBoundMs);
    settle();
    const qint64 total = totalPss();
    views.clear();
    settle();
    return total;
}

// `count` editor hosts, each started by its page.
qint64 editorHosts(Scene &scene, const QString &root, int count, bool *ok)
{
    QTemporaryDir home;
    vx::NotesStore store({}, vx::Clock::live(), std::nullopt);
    auto services = std::make_shared<vx::test::EditorServicesStub>();
    services->on.notes = &store;
    services->on.clock = vx::Clock::live();
    services->on.wsTicket = [](QString noteId) -> QCoro::Task<vx::WSTicket> {
        co_return vx::WSTicket{QStringLiteral("ticket"), QStringLiteral("wss://localhost:1/notes/") + noteId};
    };
    services->on.theme = [](const vx::Note &) { return vx::Theme{}; };
    vx::EditorWebData webData(vx::Paths::under(home.path()), vx::SchemeMedia{}, root);
    std::vector<std::unique_ptr<vx::EditorHost>> hosts;
    int started = 0;
    for (int i = 0; i < count; ++i) {
        auto page = std::make_unique<vx::QuickEditorPage>(scene.engine, *webData.profileFor(QStringLiteral("u")));
        page->item()->setParentItem(scene.window.contentItem());
        page->item()->setSize(QSizeF(260, 260));
        auto host = std::make_unique<vx::EditorHost>(QStringLiteral("note-%1").arg(i), services, std::move(page));
        host->onReady = [&started] { ++started; };
        hosts.push_back(std::move(host));
    }
    *ok = waitUntil([&] { return started >= count; }, kLoadBoundMs);
    settle();
    const qint64 total = totalPss();
    hosts.clear();
    settle();
    return total;
}

void BM_TwentyStickiesAgainstBareViews(benchmark::State &state)
{
    const QString editorRoot = qEnvironmentVariable("VX_BENCH_EDITOR_ROOT", QStringLiteral(VX_BENCH_EDITOR_ROOT));
    if (!QFile::exists(editorRoot + QStringLiteral("/index.html"))) {
        state.SkipWithError("no editor page: build the editor_page target or set VX_BENCH_EDITOR_ROOT");
        return;
    }
    Scene scene;
    settle();
    const auto above = [](qint64 before, qint64 total) { return static_cast<double>(total - before) / 1024.0; };
    for (auto _ : state) {
        double bare[2] = {};
        double stickies[2] = {};
        const int counts[2] = {1, kViews};
        for (int i = 0; i < 2; ++i) {
            qint64 before = totalPss();
            bare[i] = above(before, bareViews(scene, counts[i]));
            before = totalPss();
            bool ok = false;
            stickies[i] = above(before, editorHosts(scene, editorRoot, counts[i], &ok));
            if (!ok) {
                state.SkipWithError("the editor pages did not all start");
                return;
            }
        }
        const double extraBare = (bare[1] - bare[0]) / (kViews - 1);
        const double extraSticky = (stickies[1] - stickies[0]) / (kViews - 1);
        state.counters["bare_MB"] = bare[1];
        state.counters["stickies_MB"] = stickies[1];
        state.counters["first_bare_MB"] = bare[0];
        state.counters["first_sticky_MB"] = stickies[0];
        state.counters["extra_bare_MB"] = extraBare;
        state.counters["extra_sticky_MB"] = extraSticky;
        state.counters["x_extra"] = extraBare > 0 ? extraSticky / extraBare : 0.0;
        state.counters["x_bare"] = bare[1] > 0 ? stickies[1] / bare[1] : 0.0;
    }
}

} // namespace

BENCHMARK(BM_TwentyStickiesAgainstBareViews)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    vx::registerEditorScheme();
    QtWebEngineQuick::initialize();
    QApplication app(argc, argv);
    vx::AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", "https://service.vellumix.dev"}});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
