// Entry point of the benchmarks that need Qt's GUI services but no display: fonts,
// pictures and widgets drawn offscreen.
#include "stage/render/FrameMemory.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char* argv[])
{
    KeepFrameMemoryBetweenFrames();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
