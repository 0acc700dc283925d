// The software x87 format against the FPU it stands in for, with Google Benchmark: each operation
// on the same 4096 operand pairs, the software with its flags, the FPU bare (x86-64 only). Prints
// rows of the bench table on stdout; Google Benchmark's own report goes to stderr.
#include "fp/x87.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/collector.h"
#include "bench/table.h"
#include "tests/support/native_x87.h"

namespace {

using kolibra::fp::Native;
using kolibra::fp::X87;

// Sizes the operand vectors and also scales the item count, so a reported time is per operation,
// not per pass over the pairs.
constexpr std::size_t kPairs = 4096;

// Index i in all four vectors stands for one operand pair. The native values are converted from
// the software ones, so both sides compute on the same numbers.
struct Operands {
  std::vector<X87> soft_a, soft_b;
  std::vector<long double> native_a, native_b;
};

// Positive values as the formulas see them: doubles from 1e-6 to 1e6, widened.
const Operands& AllOperands() {
  // Built once, on the first call, and shared by every benchmark after that. The fixed seed
  // repeats the same sequence in each run, so timings from two runs cover the same operands.
  static const Operands operands = [] {
    std::mt19937_64 random(3);
    // The draw is the exponent, which spreads values evenly over the decades: -3 gives 0.001 and 0
    // gives 1. Every operand is positive, so no division is by zero and no root is of a negative
    // number.
    std::uniform_real_distribution<double> decade(-6, 6);
    Operands made;
    for (std::size_t i = 0; i < kPairs; ++i) {
      const X87 a = kolibra::fp::X87FromDouble(std::pow(10.0, decade(random))).value;
      const X87 b = kolibra::fp::X87FromDouble(std::pow(10.0, decade(random))).value;
      made.soft_a.push_back(a);
      made.soft_b.push_back(b);
      made.native_a.push_back(Native(a));
      made.native_b.push_back(Native(b));
    }
    return made;
  }();
  return operands;
}

template <typename Operation>
void BM_Software(benchmark::State& state, Operation operation) {
  // Fetched before the timed loop, so that building the operands on first use is not measured.
  const Operands& o = AllOperands();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kPairs; ++i) benchmark::DoNotOptimize(operation(o.soft_a[i], o.soft_b[i]));
  }
  // One iteration is a whole pass: 1000 iterations count as 4,096,000 items.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPairs));
}

template <typename Operation>
void BM_Native(benchmark::State& state, Operation operation) {
  const Operands& o = AllOperands();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kPairs; ++i) benchmark::DoNotOptimize(operation(o.native_a[i], o.native_b[i]));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPairs));
}

// The "+t" constraint makes the top of the x87 stack both input and output, as fsqrt replaces it
// in place.
long double NativeSqrt(long double x) {
  asm("fsqrt" : "+t"(x));
  return x;
}

// fistpll pops its operand, so "st" is listed as clobbered; without it the compiler would lose
// track of the x87 stack depth. It rounds by the current control word: under the default,
// nearest-even, 2.5 becomes 2.
std::int64_t NativeToInt64(long double x) {
  std::int64_t value = 0;
  asm("fistpll %0" : "=m"(value) : "t"(x) : "st");
  return value;
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace kolibra::fp;
  // Each entry must equal the part after the slash in both registrations below, because the
  // results are looked up by it.
  const char* const names[] = {"add", "multiply", "divide", "sqrt", "store to double", "round to int64"};
  benchmark::RegisterBenchmark("Software/add", BM_Software<decltype(&X87Add)>, &X87Add);
  benchmark::RegisterBenchmark("Native/add", BM_Native<long double (*)(long double, long double)>,
                               [](long double a, long double b) { return a + b; });
  benchmark::RegisterBenchmark("Software/multiply", BM_Software<decltype(&X87Multiply)>, &X87Multiply);
  benchmark::RegisterBenchmark("Native/multiply", BM_Native<long double (*)(long double, long double)>,
                               [](long double a, long double b) { return a * b; });
  benchmark::RegisterBenchmark("Software/divide", BM_Software<decltype(&X87Divide)>, &X87Divide);
  benchmark::RegisterBenchmark("Native/divide", BM_Native<long double (*)(long double, long double)>,
                               [](long double a, long double b) { return a / b; });
  // The second operand is ignored; taking it lets the unary root run in the same pair loop.
  benchmark::RegisterBenchmark("Software/sqrt", BM_Software<X87Result<X87> (*)(X87, X87)>,
                               [](X87 a, X87) { return X87Sqrt(a); });
  benchmark::RegisterBenchmark("Native/sqrt", BM_Native<long double (*)(long double, long double)>,
                               [](long double a, long double) { return NativeSqrt(a); });
  // The operands were widened from doubles and would convert back exactly. Dividing first gives a
  // quotient that generally needs rounding, at the price of timing the division too.
  benchmark::RegisterBenchmark("Software/store to double", BM_Software<X87Result<double> (*)(X87, X87)>,
                               [](X87 a, X87 b) { return X87ToDouble(X87Divide(a, b).value); });
  benchmark::RegisterBenchmark("Native/store to double", BM_Native<double (*)(long double, long double)>,
                               [](long double a, long double b) { return static_cast<double>(a / b); });
  // Products lie between 1e-12 and 1e12, well inside the int64 range, so the overflow case is not
  // measured.
  benchmark::RegisterBenchmark("Software/round to int64", BM_Software<X87Result<std::int64_t> (*)(X87, X87)>,
                               [](X87 a, X87 b) { return X87ToInt64(X87Multiply(a, b).value); });
  benchmark::RegisterBenchmark("Native/round to int64", BM_Native<std::int64_t (*)(long double, long double)>,
                               [](long double a, long double b) { return NativeToInt64(a * b); });

  kolibra::bench::Collector collector;
  collector.RunAll(argc, argv);

  using kolibra::bench::Fixed;
  for (const std::string name : names) {
    const double software = collector.NanosecondsPerItem("Software/" + name);
    const double native = collector.NanosecondsPerItem("Native/" + name);
    // A zero on either side drops the row, which also keeps the ratio from dividing by zero.
    if (software == 0 || native == 0) continue;
    std::string what = name;
    if (name == std::string("store to double")) what = "divide, then store to double";
    if (name == std::string("round to int64")) what = "multiply, then round to int64";
    // The ratio is software over native: 30 ns against 2 ns prints 15.00. With no target and no
    // verdict, the last two columns stay empty.
    kolibra::bench::Row("software x87 vs the FPU, ns/op: " + what, Fixed(software, 1), Fixed(native, 1),
                        Fixed(software / native, 2), "", std::nullopt);
  }
  return 0;
}
