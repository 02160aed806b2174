#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include "companions/boxing_game.h"
#include "companions/boxing_painter.h"

namespace {

using kumipo::companions::BoxingGame;
using kumipo::companions::BoxingPainter;
using kumipo::companions::Key;

// One frame of the game as its window runs it: a step of the rules, then the
// whole 640 x 480 picture painted, mid-fight with the opponent attacking.
void BM_BoxingFrame(benchmark::State& state) {
  BoxingGame game(5);
  game.setKey(Key::Enter, true);
  game.step();
  game.setKey(Key::Enter, false);
  const BoxingPainter painter;
  QImage frame(BoxingPainter::kWidth, BoxingPainter::kHeight, QImage::Format_ARGB32_Premultiplied);
  int i = 0;
  for (auto _ : state) {
    // The player jabs and guards in turn, so punches, stances and hits show.
    game.setKey(Key::V, i % 40 == 0);
    game.setKey(Key::Space, (i / 60) % 2 == 1);
    game.step();
    QPainter p(&frame);
    painter.paint(p, game);
    p.end();
    benchmark::DoNotOptimize(frame.constBits());
    ++i;
  }
}
BENCHMARK(BM_BoxingFrame)->Unit(benchmark::kMicrosecond);

// From starting a companion program to its report that the first frame is
// painted: process start, Qt and fonts, reading the level files, the paint.
void firstFrame(benchmark::State& state, const char* program) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KUMIPO_FIRST_FRAME_EXIT"), QStringLiteral("1"));
  for (auto _ : state) {
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(QString::fromUtf8(program), {});
    while (!process.canReadLine() && process.waitForReadyRead(10000)) {
    }
    const qint64 ns = clock.nsecsElapsed();
    if (!process.readLine().startsWith("first-frame")) {
      state.SkipWithError("the program reported no first frame");
      break;
    }
    state.SetIterationTime(static_cast<double>(ns) / 1e9);
    process.waitForFinished(10000);
  }
}
BENCHMARK_CAPTURE(firstFrame, BodyShape, KUMIPO_BODYSHAPE)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(firstFrame, Kumipo_flash, KUMIPO_BOXING)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
