// Theme: the colours, font sizes and measures that every panel's artwork draws with.
#pragma once

#include "platform/display/geometry.h"

namespace kelo::theme {

inline constexpr ui::Color kPrimary = ui::Color::rgb(0xB53C3C);      // school red, scanner accent
inline constexpr ui::Color kPrimaryDark = ui::Color::rgb(0x8E2C2C);  // pressed red
inline constexpr ui::Color kText = ui::Color::rgb(0x333333);         // dark text
inline constexpr ui::Color kTextMuted = ui::Color::rgb(0x666666);    // secondary text (5.7:1 on white)
inline constexpr ui::Color kOnPrimary = ui::Color::rgb(0xFFFFFF);    // text on red
inline constexpr ui::Color kBackground = ui::Color::rgb(0xF2F2F4);   // light grey page
inline constexpr ui::Color kCard = ui::Color::rgb(0xFFFFFF);         // white cards
inline constexpr ui::Color kDivider = ui::Color::rgb(0xE2E2E6);
inline constexpr ui::Color kShadow = ui::Color::rgb(0x000000, 28);  // soft shadow under cards
inline constexpr ui::Color kHighlight = ui::Color::rgb(0x000000);   // pressed highlight (shown at 0.1-0.2)
inline constexpr ui::Color kCover = ui::Color::rgb(0x000000);       // dimming covers
inline constexpr ui::Color kSpinner = ui::Color::rgb(0x333333);     // busy spinner
inline constexpr ui::Color kGood = ui::Color::rgb(0x2E7D32);        // good habits, on time
inline constexpr ui::Color kBad = ui::Color::rgb(0xC62828);         // bad habits, late
inline constexpr ui::Color kWarn = ui::Color::rgb(0xB26A00);        // warnings

// Design units (portrait phone artwork; scaled by MUL).
inline constexpr float kCornerRadius = 24;
inline constexpr float kTouchTarget = 132;  // 44 points at 3 pixels a point

inline constexpr float kTitleSize = 54;
inline constexpr float kHeadingSize = 44;
inline constexpr float kBodySize = 38;
inline constexpr float kSmallSize = 30;

// The type scale in points (Apple) or sp (Android), turned into design units by
// Layout::pt for the device at hand: nothing under 12, body text 16 (15 to 17).
inline constexpr float kTitlePt = 22;
inline constexpr float kHeadingPt = 18;
inline constexpr float kBodyPt = 16;
inline constexpr float kBodyMinPt = 15;  // body text shrunk to fit its box
inline constexpr float kBodyMaxPt = 17;
inline constexpr float kSmallPt = 13;
inline constexpr float kMinPt = 12;
inline constexpr float kMinTargetPt = 44;  // Apple's smallest press area
inline constexpr float kMinTargetDp = 48;  // Android's

}  // namespace kelo::theme
