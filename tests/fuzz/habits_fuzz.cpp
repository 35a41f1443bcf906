// Fuzzes the habit reply and cache split: the card and graph lists, every card's semesters,
// their headers, records, columns and counters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "habits/habit_reply.h"
#include "wire/separators.h"
#include "wire/split.h"

// Splits the input as the habit cache and follows each card from its list entry to its section,
// semester blocks and records. It aborts when the split loses text, a shown name keeps a sub-field
// separator or a counter exceeds its records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelo::habit_reply;
  // The cache's layout: habitlist, "→", habitvar.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Cuts at the first separator only; later ones stay in habitvar.
  const size_t cut = text.find(wire::kSection);
  const std::string_view habitlist = text.substr(0, cut);
  const std::string_view habitvar =
      cut == std::string_view::npos ? std::string_view{} : text.substr(cut + wire::kSection.size());

  std::vector<std::string> list, graph;
  splitList(habitlist, list, graph);
  if (list.empty()) std::abort();
  // Joining the pieces must give back everything before the graph part.
  if (wire::join(list, wire::kRecord) != habitlist.substr(0, habitlist.find(wire::kGraph))) std::abort();
  number(fieldAt(list, 0));

  const int cards = static_cast<int>(list.size() > 2 ? list.size() - 2 : 0);
  // Two leading pieces are no cards, so five pieces make three; the <= also tries index 3, one
  // past the last.
  for (int card = 0; card <= cards; ++card) {
    const auto entry = wire::split(fieldAt(list, static_cast<size_t>(card) + 2), wire::kField);
    const std::string name = shownName(fieldAt(entry, 0));
    if (name.find(wire::kSub) != std::string::npos) std::abort();
    number(fieldAt(entry, 3), -1);
    const std::string section = pieceAt(habitvar, wire::kBlock, card);
    for (const std::string& block : wire::split(section, wire::kRecord)) {
      const Header head = header(block);
      semesterEn(head);
      semesterTh(head);
      auto groups = wire::split(block, wire::kField);
      // Drops the header piece. A split gives at least one piece, so begin() is valid even for an
      // empty block.
      groups.erase(groups.begin());
      const Counters c = counters(groups);
      if (c.left < 0 || c.left > static_cast<long long>(groups.size())) std::abort();
      for (const std::string& record : groups) {
        const auto fields = wire::split(record, ",");
        columnOf(fieldAt(fields, kCategory));
        number(fieldAt(fields, kHabitId));
      }
    }
  }
  return 0;
}
