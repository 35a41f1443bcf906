// main() of a benchmark program; an offscreen Qt application runs beside it when the program
// draws with the runtime's renderer (KELO_BENCH_RENDERER).
#pragma once

#include <benchmark/benchmark.h>

#ifdef KELO_BENCH_RENDERER
#include <QGuiApplication>
#define KELO_BENCH_QT_APP(argc, argv)      \
  qputenv("QT_QPA_PLATFORM", "offscreen"); \
  QGuiApplication qapp(argc, argv)
#else
#define KELO_BENCH_QT_APP(argc, argv) (void)0
#endif

#define KELO_BENCH_MAIN()                \
  int main(int argc, char** argv) {      \
    KELO_BENCH_QT_APP(argc, argv);       \
    benchmark::Initialize(&argc, argv);  \
    benchmark::RunSpecifiedBenchmarks(); \
    benchmark::Shutdown();               \
    return 0;                            \
  }
