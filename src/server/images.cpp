// Images: the remote image cache under KELO/CachesImg.
#include "server/images.h"

#include "shell/app_shell.h"

namespace kelo {

Images::Images(AppShell& appShell) : app(appShell) {}

void Images::show(ui::Node&, PictureKind, const std::string&, float, float, LoadStyle, ui::Node*, bool) {}

void Images::PFLoad() {}

void Images::PBLoad() {}

void Images::DELPROFILEPIC() {}

void Images::DELPROFILEPB() {}

void Images::DELCRPB() {}

}  // namespace kelo
