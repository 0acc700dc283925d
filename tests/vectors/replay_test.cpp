// Replays the recorded vectors: every case's outcome must be the one recorded on x86-64, bit for
// bit and character for character. The file is the one named at build time, or the first
// command-line argument after GoogleTest's own flags.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "vectors/cases.h"

namespace {

std::string g_expected_file = KOLIBRA_VECTORS_FILE;

constexpr int kMaxReported = 20;

TEST(Vectors, EveryRecordedOutcomeIsReproduced) {
  std::ifstream file(g_expected_file, std::ios::binary);
  ASSERT_TRUE(file) << "cannot read " << g_expected_file;
  std::vector<std::string> expected;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    expected.push_back(line);
  }
  const std::vector<kolibra::vectors::Case> cases = kolibra::vectors::AllCases();
  ASSERT_EQ(expected.size(), cases.size()) << g_expected_file << " does not belong to these cases";
  int mismatches = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string outcome = kolibra::vectors::Outcome(cases[i]);
    if (outcome == expected[i]) continue;
    if (++mismatches <= kMaxReported) {
      ADD_FAILURE() << "line " << i + 1 << ": " << kolibra::vectors::Describe(cases[i]) << " gives \"" << outcome
                    << "\", recorded \"" << expected[i] << "\"";
    }
  }
  std::printf("%zu vectors replayed, %d mismatches\n", cases.size(), mismatches);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc > 1) g_expected_file = argv[1];
  return RUN_ALL_TESTS();
}
