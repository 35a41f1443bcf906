// Card modes: dashboard (1), card screen (2), linking a scanned code (2000), removing a
// card (2001) and moving a card's main link to this device (2010).
#include <algorithm>
#include <map>

#include "crypto.h"
#include "dates.h"
#include "modes.h"
#include "push_notices.h"
#include "texts.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace school {
namespace {

// Serves the card screens and the life of a card's link. The dashboard and card screen read the
// store's rows and write them as positional text, with parallel lists whose equal positions belong
// together. Linking takes the scanned token, redeems its digest in the store and turns the outcome
// into a reply code. If the card's main link is on another device, the reply names the card, and a
// later move request can bring the link here while its grant lasts.
constexpr int kLinkCodeHexLength = 32;
// Passed to redeemLinkCode as a deadline counted from now, so a device has ten minutes to follow
// up with modeMoveMainLink.
constexpr int64_t kReplaceGrantSeconds = 600;
// Counts the current month too, so the card screen shows it and the two before it.
constexpr int kSpendingMonths = 3;

// The dashboard's values of one card, between sub-field separators: balance, id, type, name,
// second and third value.
void appendDashboardValues(std::string& out, const ModeContext& c, const CardFace& card) {
  // Appends to the caller's string, so a list of cards needs no temporary for each. The names need
  // no choice of language here, because visitCardFaces was already told which one to give.
  out += c.thai ? "ยอดคงเหลือ " : "Balance ";
  appendNumber(out, card.balance);
  out += c.thai ? " บาท" : " THB";
  out += wire::kSub;
  appendPlain(out, card.id);
  out += wire::kSub;
  out += std::to_string(card.type);
  out += wire::kSub;
  appendPlain(out, card.name);
  out += wire::kSub;
  appendPlain(out, card.value2);
  out += wire::kSub;
  appendPlain(out, card.value3);
}

// One page of the card screen: the month `year`/`month` of the card's canteen spending.
std::string spendingPage(const ModeContext& c, int year, int month, const std::vector<Purchase>& purchases,
                         const std::vector<TopUp>& topUps) {
  struct Day {
    double spent = 0, topUp = 0;
    std::vector<const Purchase*> items;
  };
  std::map<int, Day> days;
  for (const Purchase& p : purchases) {
    if (!c.calendar.happened(p.day, p.minute * 60)) continue;
    const CivilDate d = civilFromDays(c.calendar.toCivil(p.day));
    if (d.year != year || d.month != month) continue;
    Day& day = days[c.calendar.toCivil(p.day)];
    day.spent += p.cost;
    day.items.push_back(&p);
  }
  for (const TopUp& t : topUps) {
    const CivilDate d = civilFromDays(c.calendar.toCivil(t.day));
    if (d.year != year || d.month != month) continue;
    days[c.calendar.toCivil(t.day)].topUp += t.amount;
  }
  double spent = 0, topped = 0;
  int spendingDays = 0;
  for (const auto& [civil, day] : days) {
    spent += day.spent;
    topped += day.topUp;
    if (day.spent > 0) ++spendingDays;
  }
  const double average = spendingDays ? spent / spendingDays : 0;
  const std::string title = c.thai ? std::string(monthNameTh(month)) + " " + std::to_string(year + 543)
                                   : std::string(monthNameEn(month)) + " " + std::to_string(year);
  std::string page = title + "," + c.tr("Canteen spending", "ค่าใช้จ่ายโรงอาหาร") + "," + number(average) + "," +
                     number(spent) + "," + number(topped) + "," + std::to_string(spendingDays) + c.tr(" days", " วัน");
  for (const auto& [civil, day] : days) {
    const CivilDate d = civilFromDays(civil);
    const int w = weekday(civil);
    page += "|" + std::to_string(d.day) + "," + (c.thai ? weekdayShortTh(w) : weekdayShortEn(w)) + "," +
            std::to_string(day.items.size()) + c.tr(" items", " รายการ") + "," + number(day.topUp) + "," +
            number(-day.spent);
    for (const Purchase* p : day.items) {
      page += "," + clockText(p->minute * 60, false) + "," + std::to_string(p->iconId) + "," +
              plain(c.tr(p->itemEn, p->itemTh)) + "," + number(p->cost);
    }
  }
  return page;
}

// Loads the card's purchases and top-ups once and lets each page filter them. A month with no
// activity still gives a page, so there are always three, oldest first.
std::string cardPages(const ModeContext& c, const Card& card) {
  const auto purchases = c.store.purchases(card.id);
  const auto topUps = c.store.topUps(card.id);
  const CivilDate today = civilFromDays(c.calendar.civilToday());
  std::vector<std::string> pages;
  for (int back = kSpendingMonths - 1; back >= 0; --back) {
    int month = today.month - back, year = today.year;
    // Carries into the previous year: in January with back = 2 the month is -1, which becomes 11,
    // November of the year before.
    while (month < 1) {
      month += 12;
      --year;
    }
    pages.push_back(spendingPage(c, year, month, purchases, topUps));
  }
  return wire::join(pages, wire::kRecord);
}

// A small tile's line under its title: what it holds, in a few words.
std::string tileNote(const ModeContext& c, const Tile& t, size_t cards) {
  struct Note {
    int code;
    const char *en, *th;
  };
  static const Note kNotes[] = {
      {2, "Canteen spending and top-ups", "ยอดใช้จ่ายและการเติมเงิน"},
      {3, "Arrival times and absences", "เวลามาถึงและการขาดเรียน"},
      {4, "Points for good deeds", "คะแนนจากการทำความดี"},
      {5, "Notices from school", "ประกาศจากโรงเรียน"},
      {6, "Check in your class", "เช็กชื่อนักเรียนในชั้น"},
      {7, "Term dates and events", "วันสำคัญและกิจกรรม"},
  };
  // Handled before the table because its text holds a count and cannot be a constant.
  if (t.code == 1) {
    const std::string n = std::to_string(cards);
    return c.tr(n + " linked cards", "บัตรที่เชื่อมต่อ " + n + " ใบ");
  }
  for (const Note& note : kNotes) {
    // tr returns a reference to one of two temporary strings; it is copied into the result before
    // they are destroyed, so it must not be kept as a reference.
    if (note.code == t.code) return c.tr(note.en, note.th);
  }
  return c.tr(t.labelEn, t.labelTh);
}

}  // namespace

// The cards' values are written straight from the store's rows, once, before the tiles that
// count or hold them.
Reply modeDashboard(ModeContext& c) {
  const Account& a = *c.account;
  std::string values;
  size_t cards = 0;
  c.store.visitCardFaces(a.id, c.thai, [&](const CardFace& face) {
    // Counts the card and writes a separator before each one but the first, so the values form one
    // flat run of six per card.
    if (cards++) values += wire::kSub;
    appendDashboardValues(values, c, face);
  });
  std::string codes, records;
  for (const Tile& t : c.store.tiles(a.role)) {
    // Codes and records get their separators together, so the nth code always matches the nth
    // record. Each pass adds a code, so an empty string means the first tile.
    if (!codes.empty()) {
      codes += wire::kRecord;
      records += wire::kRecord;
    }
    codes += std::to_string(t.code);
    // Codes below 1001 are small tiles with a single line of text. The rest are card tiles with
    // five parts: label, heading, count, hint and the values of all the cards.
    if (t.code < 1001) {
      appendPlain(records, tileNote(c, t, cards));
      continue;
    }
    const std::string count = std::to_string(cards);
    appendPlain(records, c.tr(t.labelEn, t.labelTh));
    records += '|';
    records += c.tr("My cards", "บัตรของฉัน");
    records += '|';
    records += c.thai ? "บัตรที่เชื่อมต่อ " + count + " ใบ" : count + " linked cards";
    records += '|';
    records += c.tr("Tap a card to flip it", "แตะบัตรเพื่อพลิกดูด้านหลัง");
    records += '|';
    records += values;
  }
  return {{"dash", std::move(codes)}, {"dashvar", std::move(records)}};
}

Reply modeCards(ModeContext& c) {
  std::vector<std::string> list = {"", updateText(c)};
  std::vector<std::string> blocks;
  for (const LinkedCard& l : c.access.cards()) {
    list.push_back(cardValues(c, l.card) + "|" + plain(l.card.id) + "|" + number(l.card.balance) + "|" +
                   std::to_string(l.card.type));
    blocks.push_back(cardPages(c, l.card));
  }
  list[0] = firstEntry(list.size() - 2);
  return {{"cardlist", wire::join(list, wire::kRecord)}, {"cardvar", wire::join(blocks, wire::kBlock)}};
}

Reply modeVerifyCode(ModeContext& c) {
  const std::string& token = c.val();
  const bool wellFormed = token.size() == kLinkCodeHexLength && std::all_of(token.begin(), token.end(), [](char ch) {
                            return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f');
                          });
  if (!wellFormed) {
    c.refuse("malformed linking code");
    return {{"QR", "-1"}};
  }
  const RedeemResult r =
      c.store.redeemLinkCode(sha256Hex(token), c.uid, c.account->id, c.now(), c.now() + kReplaceGrantSeconds);
  switch (r.outcome) {
    case RedeemOutcome::Unknown:
      c.refuse("unknown or used linking code");
      return {{"QR", "-1"}};
    case RedeemOutcome::Expired:
      c.refuse("expired linking code");
      return {{"QR", "-2"}};
    case RedeemOutcome::MainElsewhere:
      return {{"QR", "-3"}, {"QRUser", r.cardId}};
    case RedeemOutcome::AlreadyLinked:
      return {{"QR", "0"}};
    case RedeemOutcome::Linked:
      if (const auto card = c.store.card(r.cardId))
        c.store.queuePush(card->id, cardLinkedNotice(*card), c.uid, c.now());
      return {{"QR", r.cardId + "|" + std::to_string(r.index)}};
  }
  return {{"QR", "-1"}};
}

Reply modeRemoveCard(ModeContext& c) {
  const auto linked = c.store.linkedCards(c.account->id);
  const auto ours =
      std::find_if(linked.begin(), linked.end(), [&](const LinkedCard& l) { return l.card.id == c.val(); });
  // Queued while the link stands, so that it reaches the account's other devices.
  if (ours != linked.end()) c.store.queuePush(ours->card.id, cardRemovedNotice(ours->card), c.uid, c.now());
  const auto removed = ours != linked.end() ? c.store.unlinkCard(c.account->id, c.val()) : std::nullopt;
  if (!removed) {
    c.refuse("card not linked");
    return {{"ret", "-1"}};
  }
  // `removed` names the card on success only: "-1" in `ret` is also the answer with no card left.
  const int left = static_cast<int>(c.store.linkedCards(c.account->id).size());
  const std::string next = left == 0 ? "-1" : std::to_string(std::min(*removed, left - 1));
  return {{"ret", next}, {"removed", c.val()}};
}

Reply modeMoveMainLink(ModeContext& c) {
  const auto index = isToken(c.val(), 64) ? c.store.moveMainLink(c.uid, c.account->id, c.val(), c.now()) : std::nullopt;
  if (!index) {
    c.refuse("no grant to move this card");
    return {{"res", "-1"}};
  }
  // The same "card|index" form that modeVerifyCode sends for a new link, but under the name res.
  return {{"res", c.val() + "|" + std::to_string(*index)}};
}

}  // namespace school
