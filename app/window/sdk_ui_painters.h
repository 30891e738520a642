#pragma once
// What the SDK's scenes show beyond the engine's own UI components: the
// frames of a playing video (the cross-promotion button; a stopped one keeps
// its last frame, see VideoStills) and the publisher's logo of the splash,
// drawn as shapes and swinging with its object's rotation about the
// vertical axis. Main thread only.

class SceneRenderer;

/// Adds the painters to renderer.
void AddSdkUiPainters(SceneRenderer& renderer);
