// ProfilePictures: the choices for the profile and background pictures (from the drop-down
// menu's picture entry and the profile screen), their confirmations, uploads, drops and
// removals, their views, and the busy indicators of the picture boxes.
#pragma once

#include <string>

#include "platform/display/node.h"
#include "platform/image_codec.h"
#include "shell/picture_viewer.h"

namespace kelo {

class AppShell;
class ProfilePanel;

class ProfilePictures {
 public:
  ProfilePictures(AppShell& app, ProfilePanel& panel);
  ~ProfilePictures();
  ProfilePictures(const ProfilePictures&) = delete;
  ProfilePictures& operator=(const ProfilePictures&) = delete;

  // The drop-down menu's picture entry.
  void mmpfdown();
  void mmpfup();
  // The profile picture's action sheet; `fromMenu` picks the menu's choice handler.
  void profileSheet(bool fromMenu);
  void backgroundSheet();

  // Choices 0 view, 1 camera, 2 library, 3 remove (mmcam has no removal of its own).
  void mmcam(int choice);
  void pfpfcam(int choice);
  void pfpbcam(int choice);

  void mmpfupconfirm();
  void pfpfupconfirm();
  void pfpbupconfirm();
  void mmpfupload();
  void mmpfuploadDo(const std::string& file);
  void mmpfuploadComplete();
  void pfpbupload();
  void pfpbuploadDo(const std::string& file);
  void pfpbuploadComplete();
  void mmpfuploadc();
  void pfpfuploadc();
  void pfpbuploadc();
  void DELPROFILETO();
  void DELPROFILEPBTO();
  // The view choices: the profile or background picture full screen.
  void pfviewpf();
  void pfviewpb();
  // An open view follows a rotation.
  void relayViewer() { viewer_.relay(); }

  void PROFILELOAD();
  void REMOVEPFLOAD();
  void REMOVEPBLOAD();

 private:
  ui::Node* menuPreview() const;
  // A choice of a profile-picture place: view, camera or library into `holder`.
  void profileChoice(int choice, ui::Node* holder, const std::string& confirm);
  void emptyProfileBoxes();
  // The preview holder of the profile picture confirmed last (the menu's or the screen's).
  ui::Node* confirmedPreview() const;
  // The part of the confirmed preview that its frame showed (all of the picture without one).
  platform::CropPart confirmedPart(ui::Node* holder, const ui::Rect& frame) const;

  AppShell& app;
  ProfilePanel& panel_;
  bool menuPressed_ = false;      // the menu's picture entry was pressed and not yet released on it
  bool confirmedInMenu_ = false;  // the last profile-picture confirmation was the menu's
  PictureViewer viewer_;
};

}  // namespace kelo
