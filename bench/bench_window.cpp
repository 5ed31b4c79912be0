// A check whose output is 131,072 pair lines, beside a single setPlainText of
// the same output in the same widget (the floor), and beside filling the memo
// a line at a time (what the window avoids). Runs on the offscreen platform.
#include "TFormMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {

constexpr int PairLines = 131'072;

QString PairsText() {
    return QString(u"()"_qs).repeated(PairLines);
}

QStringList OutputLines() {
    QStringList lines;
    for (int open = 1; open < 2 * PairLines; open += 2) {
        lines << QString::number(open) + u" - "_qs + QString::number(open + 1);
    }
    return lines;
}

TFormMain& Window() {
    static TFormMain window;
    return window;
}

void CheckInTheWindow(benchmark::State& state) {
    TFormMain& window = Window();
    window.Editread()->setText(PairsText());
    for (auto _ : state) {
        window.ButtonOK()->click();
    }
    if (window.MemoOut()->blockCount() != PairLines) {
        state.SkipWithError("the memo does not hold the pair lines");
    }
}

void SetPlainTextFloor(benchmark::State& state) {
    QPlainTextEdit& memo = *Window().MemoOut();
    const QString output = OutputLines().join(u'\n');
    for (auto _ : state) {
        memo.setPlainText(output);
    }
}

void AppendLineByLine(benchmark::State& state) {
    QPlainTextEdit& memo = *Window().MemoOut();
    const QStringList lines = OutputLines();
    for (auto _ : state) {
        memo.clear();
        for (const QString& line : lines) {
            memo.appendPlainText(line);
        }
    }
}

BENCHMARK(SetPlainTextFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckInTheWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendLineByLine)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Window().show();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
