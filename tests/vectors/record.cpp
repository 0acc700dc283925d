// Writes the outcome of every recorded case, one a line, to stdout: how tests/vectors/expected.txt
// was made on x86-64 (vectors_record > tests/vectors/expected.txt).
#include <cstdio>

#include "vectors/cases.h"

int main() {
  for (const kolibra::vectors::Case& c : kolibra::vectors::AllCases()) {
    std::fputs(kolibra::vectors::Outcome(c).c_str(), stdout);
    std::fputc('\n', stdout);
  }
  return 0;
}
