// Images: the remote image cache under KELO/CachesImg.
#pragma once

#include <string>
#include "platform/display/node.h"

namespace kelo {

class AppShell;

enum class PictureKind { StudentPhoto, StaffPhoto, UserPicture, ItemIcon, HabitIcon, HabitBanner,
                         ProfilePicture, BackgroundPicture, ClassroomPicture };
enum class LoadStyle { Indicator, Quiet };

class Images {
 public:
  explicit Images(AppShell& app);

  void show(ui::Node& box, PictureKind kind, const std::string& key, float boxW, float boxH, LoadStyle style, ui::Node* indicator = nullptr, bool writeCache = true);
  void PFLoad();
  void PBLoad();
  void DELPROFILEPIC();
  void DELPROFILEPB();
  void DELCRPB();

 private:
  AppShell& app;
};

}  // namespace kelo
