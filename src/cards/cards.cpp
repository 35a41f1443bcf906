// Cards: the card screen.
#include "cards/cards.h"

#include "shell/app_shell.h"
#include "shell/screen_panel.h"

namespace kelo {

Cards::Cards(AppShell& appShell) : app(appShell) {
  app.screens.add(*this);
  screen_panel::draw(app.node("card"), "Cards", "บัตร");
  app.ops.add("CARDINI", [this] { CARDINI(); });
  app.ops.add("CARDout", [this] { CARDout(); });
  app.ops.add("CARDresize", [this] { CARDresize(); });
  // The card the screen selects on its next opening (after a card was linked or moved).
  app.ops.add("nowsecard", [this](const std::string& card) { nowsecard = card; });
}

ui::Node& Cards::panel() const { return app.node("card"); }

void Cards::CARDINI() {
  app.menu.SETM();
  screen_panel::enter(app, app.node("card"));
}

void Cards::CARDout() { screen_panel::leave(app, app.node("card")); }

void Cards::CARDresize() {
  if (app.nowM == 2) screen_panel::settle(app, app.node("card"));
}

}  // namespace kelo
