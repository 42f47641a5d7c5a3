// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Importing a newsletter-sized mail body (about 200 KB of table layout, inline styles, images,
// links and entities) into styled text, and 1 MiB bodies: a plain one beside hostile ones that
// nest as deep as they can or carry as many attributes as they can. A hostile body is to take
// no longer than a plain one of its size.
#include <benchmark/benchmark.h>

#include <string>

#include "tolvane/support/StringHelpers.h"

namespace {

// Builds the plain body by appending numbered product cards until the size reaches targetBytes.
// Each card's number goes into its links, image and heading, so no two cards are identical.
std::string newsletter(std::size_t targetBytes) {
  std::string html =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>body{font-family:Arlen Sans;font-size:15px;"
      "color:#333;line-height:22px}.b{color:red}</style><script>var t=1;</script></head><body>"
      "<div style=\"display:none\">Preheader text &nbsp;&zwnj;</div><table width=\"100%\"><tr><td align=\"center\">";
  int item = 0;
  // The size is checked before each append, so the result reaches targetBytes and overshoots it by
  // less than one card plus the footer.
  while (html.size() < targetBytes) {
    const std::string n = std::to_string(item++);
    html +=
        "<table width=\"600\" cellpadding=\"0\" cellspacing=\"0\" style=\"background:#fff;border:1px solid #eee\">"
        "<tr><td style=\"padding:16px\"><a href=\"https://shop.invalid/p/" +
        n + "?utm_source=mail&amp;utm_medium=news\"><img src=\"https://cdn.invalid/i/" + n +
        ".jpg\" width=\"280\" alt=\"Product " + n +
        " &ndash; Fr&uuml;hling\" style=\"display:block\"></a></td>"
        "<td style=\"padding:16px;font-size:14px\" valign=\"top\"><h3 style=\"margin:0\">Angebot " +
        n +
        "</h3><p>Spare <strong>30&nbsp;%</strong> auf <em>ausgew&auml;hlte</em> Artikel &mdash; nur bis "
        "Sonntag.<br>Preis: <span class=\"b\" style=\"font-weight:bold\">49,90&nbsp;&euro;</span></p>"
        "<ul><li>Wasserdicht</li><li>Atmungsaktiv</li></ul><p><a href=\"https://shop.invalid/cart?add=" +
        n +
        "\" style=\"background:#2b7a4b;color:#fff;padding:8px 16px;text-decoration:none\">In den Warenkorb"
        "</a></p></td></tr></table>\n";
  }
  // The closing tags are appended after the loop, so the outer table opened in the head is always
  // closed.
  html +=
      "</td></tr></table><p style=\"font-size:11px\">&copy; 2024 &middot; <a href=\"https://shop.invalid/u\">"
      "Abmelden</a></p></body></html>";
  return html;
}

// textBytes keeps the text size from the last iteration only, or 0 if that conversion returned
// nothing.
void BM_ImportNewsletter200KB(benchmark::State& state) {
  const std::string html = newsletter(200 * 1024);
  std::size_t textBytes = 0;
  for (auto _ : state) {
    auto text = tolvane::convertHtmlToNSAttributedString(html);
    textBytes = text ? text->text.size() : 0;
    benchmark::DoNotOptimize(text);
  }
  // Only the HTML input counts as processed bytes, so the reported rate is HTML throughput and can
  // be compared with the 1 MiB runs.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
  state.counters["html_bytes"] = static_cast<double>(html.size());
  state.counters["text_bytes"] = static_cast<double>(textBytes);
}
BENCHMARK(BM_ImportNewsletter200KB)->Unit(benchmark::kMillisecond);

// Appends unit until the size, prefix included, reaches targetBytes. For example, "<rt>" (4 bytes)
// fills 1 MiB in exactly 262,144 copies, while "<div/>" (6 bytes) takes 174,763 copies and ends at
// 1,048,578 bytes.
std::string repeated(const std::string& prefix, const std::string& unit, std::size_t targetBytes) {
  std::string html = prefix;
  while (html.size() < targetBytes) html += unit;
  return html;
}

// Puts one open p tag after the fixed opening and gives it attributes a0, a1, a2… until
// targetBytes is reached. The counter keeps every attribute name distinct.
std::string manyAttributes(std::size_t targetBytes) {
  std::string html = "</ <style><p";
  for (int i = 0; html.size() < targetBytes; ++i) html += " a" + std::to_string(i);
  return html + ">x";
}

void importBody(benchmark::State& state, const std::string& html) {
  for (auto _ : state) {
    auto text = tolvane::convertHtmlToNSAttributedString(html);
    // A conversion that returns nothing marks the whole run as failed rather than timing it.
    if (!text) state.SkipWithError("not imported");
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
}

constexpr std::size_t kMiB = 1024 * 1024;

void BM_ImportPlain1MiB(benchmark::State& state) { importBody(state, newsletter(kMiB)); }
BENCHMARK(BM_ImportPlain1MiB)->Unit(benchmark::kMillisecond);

void BM_ImportHostile1MiB(benchmark::State& state) {
  // These bodies are static, so all seven are built once and shared by every run; range(0) picks
  // one by its position in the array.
  static const std::pair<const char*, std::string> kBodies[] = {
      {"ruby text", repeated("", "<rt>", kMiB)},
      {"noscript", repeated("", "<noscript>", kMiB)},
      {"self-closing divs", repeated("", "<div/>", kMiB)},
      {"style in svg", repeated("<svg><title>", "<div>", kMiB)},
      {"formatting around blocks", repeated("", "<b><div></b>", kMiB)},
      {"formatting reopened", repeated("", "<b><span><b></span></b>x", kMiB)},
      {"attributes", manyAttributes(kMiB)},
  };
  const auto& body = kBodies[state.range(0)];
  // The label names the body in the report, since the argument alone is only an index.
  state.SetLabel(body.first);
  importBody(state, body.second);
}
// DenseRange(0, 6) gives one run for each of the seven entries in kBodies; adding a body means
// raising the upper bound.
BENCHMARK(BM_ImportHostile1MiB)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void BM_FormatDate(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tolvane::formatDate("2021-03-04 05:06:07"));
}
BENCHMARK(BM_FormatDate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
