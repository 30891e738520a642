#pragma once
// The mediation service's debugger screen: whether the service is ready, the
// consent it was started with, each ad unit with its state and network, and
// the paid impressions, on a full-screen panel with a close button. Main
// thread only.

#include "engine/ui/rect.h"

class FontCache;
class SdlCanvas;
struct DebuggerView;

/// Paints the whole screen; close is where its close button goes.
void PaintMediationDebugger(SdlCanvas& canvas, FontCache& fonts, const DebuggerView& view,
                            Rect close);
