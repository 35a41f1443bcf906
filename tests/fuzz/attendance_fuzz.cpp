// Fuzzes the attendance reply and cache: the list and graph split, entries, term blocks, the
// term figures and the graph slots and levels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "attendance/attendance_figures.h"
#include "attendance/attendance_reply.h"
#include "wire/separators.h"
#include "wire/split.h"

// Runs the input through the attendance parsers as a cache file and aborts when a figure leaves
// its range. The first section gives entries and graphs; an entry's position picks its term blocks
// from the second. Calls whose results are dropped are there to show up crashes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace kelo::attendance;

  // A cache file: timelist "→" timevar.
  const std::vector<std::string> sections = wire::split(text, wire::kSection);
  const ListAndGraphs parts = splitTimelist(sections[0]);
  const std::string timevar = sections.size() > 1 ? sections[1] : "";
  // The first two pieces are no entries, so list[2] goes with term block index 0.
  for (size_t i = 2; i < parts.list.size(); ++i) {
    const std::vector<std::string> f = entryFields(parts.list[i]);
    // f[0] and f[9] are read unchecked below.
    if (f.size() < 13) std::abort();
    shownName(f[0]);
    rankText(f[9]);
    for (const std::string& block : termBlocksOf(timevar, static_cast<int>(i - 2))) {
      const Term term = parseTerm(block);
      const TermBar bar = termBar(term);
      double sum = 0;
      for (const Segment& s : bar.segments) {
        if (s.share < 0 || s.share > 1) std::abort();
        sum += s.share;
      }
      // The shares of a full bar may add up to slightly more than 1 by rounding, hence the 1e-9.
      if (sum > 1 + 1e-9 || bar.length < 0 || bar.length > kTermBarLength) std::abort();
      const float x = progressTarget(term.days);
      if (x < kTermBarStart || x > kTermBarEnd) std::abort();
      for (const auto& [category, list] : boxLists(term)) {
        boxLines(category, list);
        shareText(boxCount(category, list, term), term.days);
      }
    }
  }
  for (const std::string& graph : parts.graphs) {
    const std::vector<Arrivals> arrivals = parseGraph(graph);
    for (const auto& slot : graphSlots(arrivals)) {
      // An empty slot is allowed; panels and slots count from 1.
      if (slot && (slot->panel < 1 || slot->panel > kPanels || slot->slot < 1 || slot->slot > kSlots)) std::abort();
    }
    for (const auto& panel : graphLevels(arrivals)) {
      for (int level : panel) {
        if (level < 0 || level > 100) std::abort();
      }
    }
    const float x = scrollTarget(markerSlot(graph.substr(0, 5), arrivals));
    // The strip's end is the lower bound and its home the upper one.
    if (x < kStripEnd || x > kStripHome) std::abort();
  }
  return 0;
}
