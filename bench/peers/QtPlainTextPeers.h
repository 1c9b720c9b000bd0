// bench/peers/QtPlainTextPeers.h
// Qt's plain-text editor doing what the edit and memo benchmarks do: the widget a user would
// otherwise pick, as a measuring stick. Qt Widgets is linked by the benchmarks only.
#pragma once
#include <benchmark/benchmark.h>

#include <string>

namespace qtpeers {

// The benchmarks' text: 10,000 lines of 60 characters, CR LF between them.
std::string TenThousandLines();
// The line a thumb-track step goes to: the same sequence on both sides.
int NextRandomLine(unsigned& ASeed);

// A QApplication on the offscreen platform, made before the platform starts Qt (which then uses
// it); the platform's fonts are registered with it.
void EnsureApplication();
// The main of a program measuring the platform's controls beside their Qt peers: the application,
// the in-memory screen, the units started, the benchmarks run.
int RunBesidePeers(int argc, char** argv);

// 400 x 300, Tahoma 11 px, no wrap, the cursor in line 5,000; each step then paints what it
// invalidated.
void PlainTextTypeChar10k(benchmark::State& AState);
void PlainTextLineScroll10k(benchmark::State& AState);
void PlainTextPageDown10k(benchmark::State& AState);
void PlainTextThumbTrack10k(benchmark::State& AState);
void PlainTextLoad10k(benchmark::State& AState);
// 328 x 177 (the demo memo's size), the whole viewport repainted after each step.
void PlainTextTypeCharFullRepaint(benchmark::State& AState);
void PlainTextPageScrollFullRepaint(benchmark::State& AState);

} // namespace qtpeers
