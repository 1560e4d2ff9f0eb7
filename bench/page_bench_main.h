#pragma once

#include "page_harness.h"

#include <QApplication>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <benchmark/benchmark.h>

#include <optional>

#include <unistd.h>

// Loads a benchmark page from `pageDir` in a window of `size` on `paper` and
// waits for its "benchResult"; none, with the benchmark marked failed, when
// the page posts none.
inline std::optional<QJsonObject> pageResult(benchmark::State &state, QSize size, const QString &paper,
                                             const QString &pageDir)
{
    vx::harness::PageHarness harness(size, paper, pageDir);
    harness.window()->show();
    harness.view()->setProperty("url", QUrl(QStringLiteral("vellumix-editor://app/index.html")));
    auto result = harness.waitForMessage(QStringLiteral("benchResult"), 0, 300'000);
    if (!result) {
        state.SkipWithError("the benchmark page posted no result");
    }
    return result;
}

// The main function of a benchmark that runs editor pages: the private
// scheme and the web engine are set up before the application object.
inline int runPageBenchmarks(int argc, char **argv)
{
    // The web engine's sandbox refuses to start as root (as in the scripts).
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    vx::harness::PageHarness::registerScheme();
    QtWebEngineQuick::initialize();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
