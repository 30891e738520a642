/*
 * Each static call looks up the engine's Screen system afresh, so the size lives there and not in
 * globals.
 */
#include "engine/render/screen.h"

#include <algorithm>

Screen& Screen::Current() {
  return Engine::Get().GetSystem<Screen>();
}

int Screen::Width() {
  return Current().width_;
}
int Screen::Height() {
  return Current().height_;
}

void Screen::SetSize(int width, int height) {
  Screen& s = Current();
  s.width_ = std::max(width, 1);
  s.height_ = std::max(height, 1);
}
