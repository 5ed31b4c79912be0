// Throughput of the check beside a floor: a plain loop that only counts the
// code points of the same text. Run: build with -DBRACKETPAIRS_BENCH=ON, then
// bench/bench_bracketcheck.
#include "BracketCheck.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Raised by the replaced operator new below for allocations anywhere in the process, so a check's
// share is the difference between two readings.
std::atomic<std::int64_t> allocations{0};

constexpr std::size_t TextLength = std::size_t{1} << 20; // characters

// Letters, spaces, an astral character now and then, and brackets nested at
// most three deep, so the check runs to the end.
std::u16string MixedText() {
    // Each piece closes what it opens, so they stay balanced in any order; only the cut to length
    // below can leave brackets open, which the check does not report.
    const std::u16string pieces[] = {u"Стек ", u"(a)", u"((b)c)", u"text ", u"😀", u"(((x)))"};
    std::u16string text;
    std::uint32_t seed = 1;
    while (text.size() < TextLength) {
        // The fixed seed and wrapping unsigned arithmetic give the same text on every run. The
        // upper bits pick the piece, as the low bits of such a generator repeat quickly: the first
        // seed is 1103527590, shifted it is 16838, and modulo 6 that is 2, so the text begins with
        // "((b)c)".
        seed = seed * 1103515245u + 12345u;
        text += pieces[(seed >> 16) % std::size(pieces)];
    }
    text.resize(TextLength);
    // The cut may split the emoji; a space in place of the lone high surrogate keeps the length at
    // TextLength.
    while (text.back() == u'(' || (text.back() & 0xFC00) == 0xD800) {
        text.back() = u' ';
    }
    return text;
}

std::u16string TextOf(const int kind) {
    switch (kind) {
    case 0:
        return std::u16string(TextLength, u'a');
    case 1: {
        std::u16string text;
        for (std::size_t i = 0; i < TextLength / 2; ++i) {
            text += u"()";
        }
        return text;
    }
    default:
        return MixedText();
    }
}

const char* NameOf(const int kind) {
    return kind == 0 ? "no brackets" : kind == 1 ? "pairs" : "mixed";
}

// Keeps every line in one buffer reserved up front, so any allocation counted
// during a check is the check's own.
class BufferOutput final : public BracketCheckOutput {
public:
    std::u16string text;
    std::int64_t lines = 0;
    void ClearOutput() override {
        text.clear();
        lines = 0;
    }
    void AppendLine(const std::u16string_view line) override {
        text.append(line);
        text.push_back(u'\n');
        ++lines;
    }
    // The texts neither nest past the stack's ten nor close an unopened bracket, so a message
    // would mean a check that stopped early and a meaningless timing.
    void ShowMessage(std::u16string_view) override { std::abort(); }
};

void CheckThroughput(benchmark::State& state) {
    const std::u16string text = TextOf(static_cast<int>(state.range(0)));
    state.SetLabel(NameOf(static_cast<int>(state.range(0))));
    BufferOutput output;
    // A pair takes two characters, and its longest line, "1048575 - 1048576" with the line break,
    // is 18 units. That is at most 9 units per character, so with 12 reserved the buffer never
    // grows.
    output.text.reserve(TextLength * 12);
    TIntStack stack{};
    bool scanOk = false;
    std::int64_t allocationsDuringChecks = 0;
    for (auto _ : state) {
        const std::int64_t before = allocations.load();
        CheckBrackets(text, stack, scanOk, output);
        allocationsDuringChecks += allocations.load() - before;
        benchmark::DoNotOptimize(output.text.data());
    }
    // Counts UTF-16 units, not code points, in both benchmarks, so their rates compare directly.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(TextLength));
    state.counters["pair_lines"] = static_cast<double>(output.lines);
    state.counters["allocs_per_check"] =
        static_cast<double>(allocationsDuringChecks) / static_cast<double>(state.iterations());
}

void CountCodePointsFloor(benchmark::State& state) {
    const std::u16string text = TextOf(static_cast<int>(state.range(0)));
    state.SetLabel(NameOf(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::int32_t characters = 0;
        for (std::size_t unit = 0; unit < text.size(); ++unit) {
            if ((text[unit] & 0xFC00) == 0xD800 && unit + 1 < text.size() &&
                (text[unit + 1] & 0xFC00) == 0xDC00) {
                ++unit;
            }
            ++characters;
        }
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(TextLength));
}

BENCHMARK(CountCodePointsFloor)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(CheckThroughput)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

void* operator new(const std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for zero bytes, which operator new must not do, so one byte is asked
    // for.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

BENCHMARK_MAIN();
