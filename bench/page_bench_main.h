#pragma once

#include "page_harness.h"

#include <QApplication>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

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
