// ClassroomPicture: the classroom picture flow on the shared picture dialogs.
#include "classroom/classroom_picture.h"

#include "classroom/classroom.h"
#include "classroom/classroom_view.h"
#include "platform/display/stage.h"
#include "server/images.h"
#include "server/link.h"
#include "server/picture_upload.h"
#include "shell/app_shell.h"
#include "shell/picture_flow.h"

namespace kelo {
namespace {

// Takes the classroom picture from the user's choice to the server. The constructor registers the
// steps in app.ops by name, and the shared picture_flow dialogs are given those names for what
// comes next. A chosen picture waits in imgplacetmp until it is confirmed; crpbuploadDo then sends
// it, and uploaded renews the cache and the header, or a failure empties the holder. Choice texts
// go through stoi, so one with no leading number, or one out of range, becomes -1.
int toInt(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (...) {
    return -1;
  }
}

}  // namespace

ClassroomPicture::ClassroomPicture(AppShell& appShell, Classroom& screen)
    : app(appShell),
      screen_(screen),
      viewer_(appShell, appShell.stage, appShell.tween, appShell.layout, appShell.overlays, appShell.pf,
              appShell.images) {
  // These names must match the ones passed to picture_flow below. The lambdas hold this object, so
  // it must outlive their use.
  app.ops.add("crpbcam", [this](const std::string& t) { crpbcam(toInt(t)); });
  app.ops.add("crpbupconfirm", [this] { crpbupconfirm(); });
  app.ops.add("crpbupload", [this] { crpbupload(); });
  app.ops.add("crpbuploadDo", [this](const std::string& file) { crpbuploadDo(file); });
  app.ops.add("crpbuploadComplete", [this] { crpbuploadComplete(); });
  app.ops.add("crpbuploadc", [this] { crpbuploadc(); });
  app.ops.add("DELCRPBTO", [this] { DELCRPBTO(); });
  app.ops.add("crviewpb", [this] { crviewpb(); });
}

void ClassroomPicture::sheet() { picture_flow::backgroundSheet(app, "crpbcam"); }

void ClassroomPicture::crpbcam(int choice) {
  picture_flow::backgroundChoice(app, choice, screen_.view().imgplacetmp, "crviewpb", "crpbupconfirm", "DELCRPBTO");
}

void ClassroomPicture::crpbupconfirm() {
  picture_flow::coverWide(screen_.view().imgplacetmp);
  picture_flow::backgroundConfirmation(app, "crpbupload", "crpbuploadc");
}

void ClassroomPicture::crpbupload() {
  picture_flow::setBusy(screen_.view().loadshow, true);
  for (const std::string& file : app.CAMFILE) crpbuploadDo(file);
}

void ClassroomPicture::crpbuploadDo(const std::string& file) {
  // The reply belongs to the classroom the picture was sent for, whichever is on show by then.
  const std::string sentFor = screen_.classroomname;
  // The visible part is measured at send time, while the preview is still in its holder; with no
  // part to measure, a default CropPart is sent.
  const platform::CropPart part =
      picture_upload::shownPart(screen_.view().imgplacetmp, picture_upload::kWideFrame).value_or(platform::CropPart{});
  picture_upload::send(
      app.platform, app.link, app, 72, {{"val", sentFor}}, file, part, picture_upload::kWideSide,
      [this, sentFor](const wire::Form&) { uploaded(sentFor); },
      [this, sentFor](int status) {
        // A late failure must not clear the holder of another classroom opened since; uploadFailed
        // is called either way.
        if (screen_.classroomname == sentFor) crpbuploadc();
        picture_flow::uploadFailed(app, status);
      });
}

void ClassroomPicture::crpbuploadComplete() { uploaded(screen_.classroomname); }

void ClassroomPicture::uploaded(const std::string& classroomName) {
  // The cached picture has to go before CRPBLoad, or the old one could be shown again. For a
  // classroom no longer on show, only the cache changes.
  app.images.forgetClassroomPicture(classroomName);
  if (screen_.classroomname == classroomName) screen_.CRPBLoad();
}

void ClassroomPicture::crpbuploadc() {
  picture_flow::setBusy(screen_.view().loadshow, false);
  picture_flow::emptyHolder(screen_.view().imgplacetmp);
  app.stage.markDirty();
}

void ClassroomPicture::DELCRPBTO() {
  ClassroomView& v = screen_.view();
  app.images.DELCRPB();
  // The reply is ignored: the holders below are emptied at once, without waiting for the server.
  app.link.postCore(2701, screen_.classroomname, [](const wire::Form&) {});
  picture_flow::setBusy(v.loadshow, false);
  picture_flow::emptyHolder(v.imgplacetmp);
  picture_flow::emptyHolder(v.imgplace);
  app.stage.markDirty();
}

void ClassroomPicture::crviewpb() {
  viewer_.open({&screen_.view().imgplace}, {"Your background picture", "รูปภาพพื้นหลัง",
                                            "This classroom has no picture yet.", "ห้องเรียนนี้ยังไม่มีรูปภาพพื้นหลัง"});
}

}  // namespace kelo
