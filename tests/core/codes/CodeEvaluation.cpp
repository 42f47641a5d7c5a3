// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Runs the verification-code extractor over the table of real-world-shaped messages and prints,
// per language, how many messages there are, how many hold a code, the misses (a code not
// found), the wrong codes and the false hits (a code found where there is none).
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "CodeCases.h"
#include "tolvane/codes/VerificationCode.h"

namespace {

// Tallies for one label; misses and wrong only count among messages that carry a code, so misses
// plus wrong never exceed codes, while falseHits only count among messages without one.
struct Row {
  int messages = 0, codes = 0, misses = 0, wrong = 0, falseHits = 0;
};

// Pairs a grouping label, either a language or a class name, with a pointer into a case table it
// does not own, so the table must outlive the vector.
struct Labelled {
  std::string label;
  const tolvane::testing::CodeCase* c;
};

// Tallies each case under its label, prints each failing case when verbose, then prints a table
// with one row per label and a final "all" row.
void evaluate(const char* title, const char* column, const std::vector<Labelled>& cases, bool verbose) {
  std::printf("%s\n\n", title);
  std::map<std::string, Row> rows;
  Row total;
  for (const auto& [label, c] : cases) {
    const auto found = tolvane::verificationCode(std::string_view(c->text));
    Row& row = rows[label];
    ++row.messages;
    const char* verdict = nullptr;
    // A case that carries a code scores a miss when nothing is found and wrong when something else
    // is found; a match leaves verdict null, so nothing is printed.
    if (c->code) {
      ++row.codes;
      if (!found) {
        ++row.misses;
        verdict = "miss";
      } else if (*found != c->code) {
        ++row.wrong;
        verdict = "wrong";
      }
    } else if (found) {
      ++row.falseHits;
      verdict = "false hit";
    }
    if (verdict && verbose) {
      // %-9s pads to the width of "false hit", the longest verdict, so the bracketed languages
      // line up.
      std::printf("%-9s [%s] %s -> %s\n", verdict, c->language, c->text, found ? found->c_str() : "none");
    }
  }
  std::printf("| %s | messages | with a code | misses | wrong code | false hits |\n", column);
  std::printf("| --- | ---: | ---: | ---: | ---: | ---: |\n");
  // std::map walks its keys in sorted order, so rows print alphabetically, and summing here keeps
  // the "all" row equal to the printed rows.
  for (const auto& [language, row] : rows) {
    std::printf("| %s | %d | %d | %d | %d | %d |\n", language.c_str(), row.messages, row.codes, row.misses, row.wrong,
                row.falseHits);
    total.messages += row.messages;
    total.codes += row.codes;
    total.misses += row.misses;
    total.wrong += row.wrong;
    total.falseHits += row.falseHits;
  }
  std::printf("| all | %d | %d | %d | %d | %d |\n\n", total.messages, total.codes, total.misses, total.wrong,
              total.falseHits);
}

// Labels each case with its own language; the pointers refer into the caller's array.
std::vector<Labelled> byLanguage(std::span<const tolvane::testing::CodeCase> cases) {
  std::vector<Labelled> out;
  for (const auto& c : cases) out.push_back({c.language, &c});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Only an exact "-v" as the first argument turns on the per-message lines; any other argument is
  // ignored.
  const bool verbose = argc > 1 && std::string(argv[1]) == "-v";
  evaluate("The test table (the extractor's tests require every row):", "language",
           byLanguage(tolvane::testing::kCodeCases), verbose);
  std::vector<Labelled> classes;
  // Each case is labelled with its class name rather than its language, so a class mixing
  // languages gets a single row.
  for (const auto& codeClass : tolvane::testing::kCodeClasses) {
    for (const auto& c : codeClass.cases) classes.push_back({codeClass.name, &c});
  }
  evaluate("The classes of messages that used to go wrong (required by the tests too):", "class", classes, verbose);
  evaluate("Held-out messages (never tuned against):", "language", byLanguage(tolvane::testing::kHeldOutCodeCases),
           verbose);
  // Always returns 0 whatever the counts, so a run only reports and never fails.
  return 0;
}
