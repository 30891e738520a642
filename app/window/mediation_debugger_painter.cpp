/*
 * Paints a DebuggerView as a full-screen table, from the top down. A cursor y starts under the
 * header and shrinks with each line, since y grows upwards on this canvas; the helpers draw at the
 * y they are given and the caller moves it. Lengths are multiplied by s, which comes from the
 * canvas width. The unit list and the paid counts are left out where the screen has no room for
 * them, and nothing is kept between calls.
 */
#include "app/window/mediation_debugger_painter.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/window/close_button_painter.h"
#include "app/window/dp.h"
#include "app/window/stage_palette.h"
#include "engine/render_sdl/font_cache.h"
#include "engine/render_sdl/sdl_canvas.h"
#include "platform/mediation/mediation_screen.h"

namespace {

constexpr Color kDebuggerBackdrop = Hex(0x151B26), kDebuggerHeader = Hex(0x222C3D),
                kDebuggerRow = Hex(0x1D2533);
constexpr Color kDebuggerText = Hex(0xE8EEF6), kDebuggerDim = Hex(0x94A3B8),
                kDebuggerInk = Hex(0x101622);

// The return after the switch covers a value outside the three formats, which then shows as an
// empty name.
const char* DebuggerFormatName(MediationAdFormat format) {
  switch (format) {
    case MediationAdFormat::Interstitial:
      return "Interstitial";
    case MediationAdFormat::Rewarded:
      return "Rewarded";
    case MediationAdFormat::Banner:
      return "Banner";
  }
  return "";
}

// Idle leaves the switch and shares the grey at the end with any value not listed.
Color DebuggerStateColor(MediationUnitState state) {
  switch (state) {
    case MediationUnitState::Ready:
      return Hex(0x3CCB7F);
    case MediationUnitState::Loading:
      return Hex(0xF2B33D);
    case MediationUnitState::Showing:
      return Hex(0x5AA8F0);
    case MediationUnitState::Idle:
      break;
  }
  return Hex(0x6B7A90);
}

// Three answers are possible: an empty optional is "not set", which is different from a stored
// false, shown as "no".
std::string DebuggerYesNo(std::optional<bool> value) {
  return value ? (*value ? "yes" : "no") : "not set";
}

// A label on the left of a row and its value on the right.
void DebuggerLine(SdlCanvas& canvas, FontCache& fonts, float y, float left, float right, float s,
                  const std::string& label, const std::string& value) {
  fonts.DrawBlock(canvas, label, {left, y}, TextAnchor::MiddleLeft, 15 * s, kDebuggerDim);
  fonts.DrawBlock(canvas, value, {right, y}, TextAnchor::MiddleRight, 15 * s, kDebuggerText);
}

void DebuggerHeading(SdlCanvas& canvas, FontCache& fonts, float y, float left, float s,
                     const std::string& text) {
  fonts.DrawBlock(canvas, text, {left, y}, TextAnchor::MiddleLeft, 13 * s, Hex(0x7DB4F5));
}

}  // namespace

void PaintMediationDebugger(SdlCanvas& canvas, FontCache& fonts, const DebuggerView& view,
                            Rect close) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const float s = Dp(canvas.width());
  canvas.FillRect({0, 0}, {w, h}, kDebuggerBackdrop);
  // The header bar with the title and the close button.
  const float headerBottom = close.min.y - 8 * s;
  // The header's height follows from the close button: it reaches from 8 units below the button to
  // the top of the screen, so moving the button moves the whole table.
  canvas.FillRect({0, headerBottom}, {w, h}, kDebuggerHeader);
  const float left = 16 * s, right = w - 16 * s;
  fonts.DrawBlock(canvas, "Mediation Debugger", {left, close.center().y}, TextAnchor::MiddleLeft,
                  20 * s, kDebuggerText);
  PaintCloseButton(canvas, close, {Hex(0x33415A), kDebuggerText, std::nullopt});

  const float step = 28 * s;
  float y = headerBottom - 26 * s;
  DebuggerHeading(canvas, fonts, y, left, s, "SDK");
  y -= step;
  DebuggerLine(canvas, fonts, y, left, right, s, "Initialised", view.initialized ? "yes" : "no");
  y -= step;
  DebuggerLine(canvas, fonts, y, left, right, s, "User consent",
               DebuggerYesNo(view.consent.hasUserConsent));
  y -= step;
  DebuggerLine(canvas, fonts, y, left, right, s, "Do not sell",
               DebuggerYesNo(view.consent.doNotSell));
  y -= step;
  DebuggerLine(canvas, fonts, y, left, right, s, "Age restricted",
               DebuggerYesNo(view.consent.isAgeRestrictedUser));
  // The wider gap sets the next section apart from the lines above it.
  y -= step * 1.3f;
  DebuggerHeading(canvas, fonts, y, left, s, "AD UNITS");
  y -= step;
  if (view.units.empty()) {
    fonts.DrawBlock(canvas, "No ad unit has been asked for yet", {left, y}, TextAnchor::MiddleLeft,
                    15 * s, kDebuggerDim);
    y -= step;
  }
  const float rowHeight = 46 * s;
  for (const DebuggerUnitView& unit : view.units) {
    // A row is drawn only when a full row height is left under y. With s = 1, y = 50 leaves 4 and
    // draws, while y = 40 ends the list; the units after that are not shown.
    if (y - rowHeight < 0) break;
    // Here y is the height of the row's first text line, not the row's edge: the box reaches 14
    // units above it and 32 below, 46 in all.
    Vec2 rowMin{left - 6 * s, y - rowHeight + 14 * s}, rowMax{right + 6 * s, y + 14 * s};
    canvas.FillRoundedRect(rowMin, rowMax, 6 * s, kDebuggerRow);
    // This top works out to y again, so the format name sits on the cursor's line, with the unit's
    // id 13 units above the row's lower edge.
    const float top = rowMax.y - 14 * s, bottom = rowMin.y + 13 * s;
    fonts.DrawBlock(canvas, DebuggerFormatName(unit.format), {left + 4 * s, top},
                    TextAnchor::MiddleLeft, 15 * s, kDebuggerText);
    std::string detail = unit.adUnitId;
    // The network is added only when it is known, so a unit without one shows no dangling
    // separator.
    if (!unit.networkName.empty()) detail += "  ·  " + unit.networkName;
    fonts.DrawBlock(canvas, detail, {left + 4 * s, bottom}, TextAnchor::MiddleLeft, 12 * s,
                    kDebuggerDim);
    // The state as a coloured pill on the right.
    const float pillWidth = 70 * s;
    // The pill hangs from the row's upper right corner, so its width does not depend on the
    // state's name.
    Vec2 pillMax{right - 2 * s, rowMax.y - 8 * s},
        pillMin{pillMax.x - pillWidth, pillMax.y - 20 * s};
    canvas.FillRoundedRect(pillMin, pillMax, 10 * s, DebuggerStateColor(unit.state));
    fonts.DrawBlock(canvas, std::string(UnitStateName(unit.state)), (pillMin + pillMax) * 0.5f,
                    TextAnchor::MiddleCenter, 12 * s, kDebuggerInk);
    // The extra 8 units are the gap between two rows.
    y -= rowHeight + 8 * s;
  }
  y -= step * 0.3f;
  // The heading is at y and the last of the three counts at y - 3 * step. If that would fall below
  // the screen, the whole section is dropped rather than cut.
  if (y - step * 3 < 0) return;
  DebuggerHeading(canvas, fonts, y, left, s, "PAID IMPRESSIONS");
  const MediationAdFormat formats[] = {MediationAdFormat::Interstitial, MediationAdFormat::Rewarded,
                                       MediationAdFormat::Banner};
  // The index ties formats to view.paid: paid[0] is shown as Interstitial, paid[1] as Rewarded and
  // paid[2] as Banner, so the two orders must stay the same.
  for (int i = 0; i < 3; ++i) {
    y -= step;
    DebuggerLine(canvas, fonts, y, left, right, s, DebuggerFormatName(formats[i]),
                 std::to_string(view.paid[i]));
  }
}
