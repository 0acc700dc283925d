// Records the outcome of every case into a vectors file, one a line, with the x87 FPU doing the
// formulas' arithmetic: the file then stays a record of the FPU, independent of the software x87
// format it checks, also for cases added later.
//
//   vectors_record FILE                    adds the rows of new cases; refuses (status 1, nothing
//                                          written) if a recorded row would change
//   vectors_record --change-existing FILE  rewrites the file, changed rows and all
//   vectors_record --check FILE            only compares: status 1 if a row differs or is missing
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "formulas/units.h"
#include "fp/extended.h"
#include "support/native_x87.h"
#include "vectors/cases.h"

namespace {

using kolibra::fp::Fault;
using kolibra::fp::FloatingPointFault;

// The regime of fp/extended.h on the FPU: every operation on its own, the first one that raises
// invalid, division by zero or overflow decides the fault. The volatiles keep each operation
// between the clearing and the testing of the flags.
class Fpu {
 public:
  // Loading is exact; a signalling NaN raises invalid on the load alone, which the program's
  // regime lets pass (it quiets the NaN before the first checked operation).
  static long double Load(double value) {
    volatile double x = value;
    volatile long double widened = x;
    return widened;
  }

  static long double Multiply(long double a, long double b) { return Apply('*', a, b); }
  static long double Divide(long double a, long double b) { return Apply('/', a, b); }

  static double Store(long double value) {
    volatile long double x = value;
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double stored = static_cast<double>(x);
    Raise(kolibra::fp::RaisedFlags());
    return stored;
  }

  static long double Sqrt(long double value) {
    volatile long double x = value;
    std::feclearexcept(FE_ALL_EXCEPT);
    long double root = x;
    asm volatile("fsqrt" : "+t"(root));
    volatile long double result = root;
    Raise(kolibra::fp::RaisedFlags());
    return result;
  }

  static std::int64_t RoundToInt64(long double value) {
    volatile long double x = value;
    std::feclearexcept(FE_ALL_EXCEPT);
    std::int64_t rounded = 0;
    long double operand = x;
    asm volatile("fistpll %0" : "=m"(rounded) : "t"(operand) : "st");
    volatile std::int64_t result = rounded;
    Raise(kolibra::fp::RaisedFlags());
    return result;
  }

 private:
  static long double Apply(char operation, long double a, long double b) {
    volatile long double x = a;
    volatile long double y = b;
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile long double result = operation == '*' ? x * y : x / y;
    Raise(kolibra::fp::RaisedFlags());
    return result;
  }

  static void Raise(unsigned flags) {
    if (flags & kolibra::fp::kX87Invalid) throw FloatingPointFault(Fault::kInvalidOperation);
    if (flags & kolibra::fp::kX87DivisionByZero) throw FloatingPointFault(Fault::kDivisionByZero);
    if (flags & kolibra::fp::kX87Overflow) throw FloatingPointFault(Fault::kOverflow);
  }
};

// The formulas of formulas/, step by step in the same order.
std::int64_t MinReOnFpu(double thickness) {
  const long double x = Fpu::Load(thickness);
  return Fpu::RoundToInt64(Fpu::Multiply(x, 10000.0L));
}

double ProfileThicknessOnFpu(double area, kolibra::formulas::AreaUnit area_unit, double mass,
                             kolibra::formulas::MassUnit mass_unit) {
  using kolibra::formulas::AreaUnit;
  if (area_unit == AreaUnit::kSquareMillimetres) {
    const long double x = Fpu::Load(area);
    area = Fpu::Store(Fpu::Divide(x, 10000.0L));
  } else if (area_unit == AreaUnit::kSquareMetres) {
    const long double x = Fpu::Load(area);
    area = Fpu::Store(Fpu::Multiply(x, 100.0L));
  }
  if (mass_unit == kolibra::formulas::MassUnit::kKilograms) {
    const long double x = Fpu::Load(mass);
    mass = Fpu::Store(Fpu::Multiply(x, 1000.0L));
  }
  const long double m = Fpu::Load(mass);
  const long double a = Fpu::Load(area);
  return Fpu::Store(Fpu::Multiply(Fpu::Sqrt(Fpu::Divide(m, a)), 1.75L));
}

double ReynoldsOnFpu(double chord, kolibra::formulas::ChordUnit chord_unit, double speed,
                     kolibra::formulas::SpeedUnit speed_unit) {
  if (chord_unit == kolibra::formulas::ChordUnit::kMillimetres) {
    const long double x = Fpu::Load(chord);
    chord = Fpu::Store(Fpu::Divide(x, 1000.0L));
  }
  if (speed_unit == kolibra::formulas::SpeedUnit::kKilometresPerHour) {
    const long double x = Fpu::Load(speed);
    speed = Fpu::Store(Fpu::Divide(x, 3.6L));
  }
  const long double v = Fpu::Load(speed);
  const long double t = Fpu::Load(chord);
  return Fpu::Store(Fpu::Multiply(Fpu::Multiply(v, t), 69930.0L));
}

constexpr kolibra::vectors::Arithmetic kFpuArithmetic{MinReOnFpu, ProfileThicknessOnFpu, ReynoldsOnFpu};

int Usage() {
  std::fputs("usage: vectors_record [--check | --change-existing] FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2 || argc > 3) return Usage();
  const std::string_view option = argc == 3 ? argv[1] : "";
  const bool check = option == "--check";
  const bool change_existing = option == "--change-existing";
  if (argc == 3 && !check && !change_existing) return Usage();
  const char* const path = argv[argc - 1];

  std::vector<std::string> recorded;
  if (std::ifstream file(path, std::ios::binary); file) {
    for (std::string line; std::getline(file, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      recorded.push_back(line);
    }
  }
  const std::vector<kolibra::vectors::Case> cases = kolibra::vectors::AllCases();
  std::vector<std::string> outcomes;
  outcomes.reserve(cases.size());
  for (const kolibra::vectors::Case& c : cases) outcomes.push_back(kolibra::vectors::Outcome(c, kFpuArithmetic));

  // Rows of cases that no longer exist count as changed as well.
  std::size_t changed = recorded.size() > outcomes.size() ? recorded.size() - outcomes.size() : 0;
  for (std::size_t i = 0; i < recorded.size() && i < outcomes.size(); ++i) {
    if (recorded[i] == outcomes[i]) continue;
    if (++changed <= 20) {
      std::fprintf(stderr, "line %zu: %s gives \"%s\", recorded \"%s\"\n", i + 1,
                   kolibra::vectors::Describe(cases[i]).c_str(), outcomes[i].c_str(), recorded[i].c_str());
    }
  }
  const std::size_t added = outcomes.size() > recorded.size() ? outcomes.size() - recorded.size() : 0;
  std::fprintf(stderr, "%zu cases: %zu recorded rows differ, %zu new\n", outcomes.size(), changed, added);
  if (check) return changed == 0 && added == 0 ? 0 : 1;
  if (changed != 0 && !change_existing) {
    std::fprintf(stderr, "%s left as it is: recorded rows change only with --change-existing\n", path);
    return 1;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& outcome : outcomes) out << outcome << '\n';
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return 1;
  }
  return 0;
}
