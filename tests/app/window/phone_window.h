#pragma once
// The window size the drawing tests lay out for: a phone's 540 x 960.

constexpr int kW = 540, kH = 960;
