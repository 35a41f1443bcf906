// Cards: the card screen.
#include "cards/cards.h"

#include "shell/app_shell.h"

namespace kelo {

Cards::Cards(AppShell& appShell) : app(appShell) {}

void Cards::CARDINI() {}

void Cards::CARDout() {}

void Cards::CARDresize() {}

}  // namespace kelo
