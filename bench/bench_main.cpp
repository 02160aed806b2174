#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/child_process.h"
#include "platform/desktop_setup.h"
#include "platform/memory.h"

// Benchmarks that paint or build widgets need a QApplication; the offscreen
// platform is used unless another one was chosen.
int main(int argc, char** argv) {
  // As the program does first thing.
  if (!qEnvironmentVariableIsSet("KUMIPO_NO_HEAP")) kumipo::platform::prepareHeapForLoading();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // A child started by a benchmark to measure in a fresh process.
  const QString childFlag = QStringLiteral("--kumipo-child=");
  const bool child = argc == 3 && QString::fromLocal8Bit(argv[1]).startsWith(childFlag);
  const QString kind = child ? QString::fromLocal8Bit(argv[1]).mid(childFlag.size()) : QString();
  // The program's window starts as main() starts it (the references that show
  // its texts and controls start so too).
  if (kind == QLatin1String("first-window") || kind == QLatin1String("bare-texts") ||
      kind == QLatin1String("bare-controls")) {
    kumipo::platform::beginFontSetUp();
  }
  QApplication app(argc, argv);
  if (child) return kumipo::bench::runChildMeasurement(kind, QString::fromLocal8Bit(argv[2]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
