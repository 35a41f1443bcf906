// ClassroomPicture: the classroom header picture's choices, confirmation, upload (mode 72) and
// removal (mode 2701) and view, keyed by the classroom on show.
#pragma once

#include <string>

#include "shell/picture_viewer.h"

namespace kelo {

class AppShell;
class Classroom;

class ClassroomPicture {
 public:
  ClassroomPicture(AppShell& app, Classroom& screen);

  // The background-picture button's action sheet.
  void sheet();
  // Choices 0 view, 1 camera, 2 library, 3 remove.
  void crpbcam(int choice);
  void crpbupconfirm();
  void crpbupload();
  void crpbuploadDo(const std::string& file);
  void crpbuploadComplete();
  void crpbuploadc();
  void DELCRPBTO();
  // The view choice: the header picture full screen.
  void crviewpb();
  // An open view follows a rotation.
  void relayViewer() { viewer_.relay(); }

 private:
  // The upload for `classroomName` completed: its cached picture goes, and the header fetches
  // the new one when that classroom is still on show.
  void uploaded(const std::string& classroomName);

  AppShell& app;
  Classroom& screen_;
  PictureViewer viewer_;
};

}  // namespace kelo
