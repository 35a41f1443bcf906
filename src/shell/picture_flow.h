// Picture flow: the dialogs and preview sizing shared by the picture choices of the profile
// and the classroom (choice sheet, removal alert, confirmation, preview cover).
#pragma once

#include <string>

#include "platform/display/node.h"

namespace kelo {

class AppShell;

namespace picture_flow {

inline constexpr float kSquare = 300;  // profile picture box
inline constexpr float kWideW = 2038;  // background and classroom picture box
inline constexpr float kWideH = 1082;

// The preview picture the capture step placed in `holder` (its only child), or null.
ui::Node* preview(const ui::Node& holder);
// A top-left placed preview scaled to cover the 300 x 300 square whose top-left corner is at
// (-150, -150), centred on it, proportions kept.
void coverSquare(ui::Node& holder);
// A centred preview scaled to cover the wide box: 2038 wide when taller than wide, else 1082 high.
void coverWide(ui::Node& holder);

// The background picture's action sheet: remove, view, take, upload call `choice` 3, 0, 1, 2.
void backgroundSheet(AppShell& app, const std::string& choice);
// Choice `choice` of the background sheet: 0 calls `view`; 1 takes a photo and 2 picks one from
// the library into `preview`, then calls `confirm`; 3 asks before calling `remove`.
void backgroundChoice(AppShell& app, int choice, ui::Node& preview, const std::string& view, const std::string& confirm,
                      const std::string& remove);
// The background removal's option alert; its option calls `remove`.
void backgroundRemovalAlert(AppShell& app, const std::string& remove);
// Impact haptic and the background confirmation sheet: `upload`, or `drop` (also when closed
// without a choice).
void backgroundConfirmation(AppShell& app, const std::string& upload, const std::string& drop);
// A picture box's busy indicator (a LoadAnim) on or off.
void setBusy(ui::Node& indicator, bool busy);
// Empties a preview holder.
void emptyHolder(ui::Node& holder);
// What the user is told when an upload brought no reply: `status` 413 is a file over the
// server's limit.
void uploadFailed(AppShell& app, int status);

}  // namespace picture_flow
}  // namespace kelo
