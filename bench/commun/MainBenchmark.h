#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

// The main of a Google Benchmark bench of the cockpit's code: an off-screen Qt application
// around the registered benchmarks.
inline int mainBenchmark(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
