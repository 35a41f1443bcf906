// PictureViewer: the view choice of the picture sheets. A full-screen look at the picture a
// box shows now (the profile, background or classroom picture, as the image cache filled it
// from its file or the server), with a close button, or a line saying there is none yet. A
// picture still on its way is waited for, with a line saying so.
// Created on opening and released on closing, like the other overlays.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display/node.h"
#include "platform/image.h"

namespace ui {
class Stage;
class Tweener;
}  // namespace ui

namespace kelo {

struct AppState;
class Layout;
class Overlays;

class PictureLoads;

class PictureViewer {
 public:
  struct Texts {
    std::string titleEn, titleTh;  // the sheet's own title
    std::string emptyEn, emptyTh;  // shown when the box holds no picture
  };

  // `loads` tells whether a box's picture is still coming.
  PictureViewer(AppState& state, ui::Stage& stage, ui::Tweener& tween, Layout& layout, Overlays& overlays, ui::Node& pf,
                PictureLoads& loads);
  ~PictureViewer();
  PictureViewer(const PictureViewer&) = delete;
  PictureViewer& operator=(const PictureViewer&) = delete;

  // Opens over everything but the system layer with the picture of the first of `boxes`
  // that shows one; when none does, with the one a box has on its way once it arrives.
  void open(std::initializer_list<const ui::Node*> boxes, const Texts& texts);
  // Fades out and releases the viewer.
  void close();
  // Lays an open viewer out again for the stage's new size (a rotation).
  void relay();
  bool isOpen() const { return node_ != nullptr && !closing_; }

  // The picture a box shows, or null.
  static platform::ImagePtr pictureOf(const ui::Node* box);

 private:
  void build();
  void release();

  AppState& state;
  ui::Stage& stage;
  ui::Tweener& tween;
  Layout& layout;
  Overlays& overlays;
  ui::Node& pf;  // the chrome's pf button, which the sheet's row lines up with
  PictureLoads& loads_;
  ui::Node* node_ = nullptr;  // "picview" below the stage root while open
  bool closing_ = false;
  platform::ImagePtr picture_;  // what the open viewer shows
  bool waiting_ = false;        // for a picture on its way
  std::uint64_t opening_ = 0;   // counts openings and closings, so a late arrival finds its own
  Texts texts_;
};

}  // namespace kelo
