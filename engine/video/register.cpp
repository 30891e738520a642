/*
 * Registers the player as a component type and the clip as an asset type.
 */
#include "engine/video/register.h"

#include "engine/resources/component_registry.h"
#include "engine/video/video_clip.h"
#include "engine/video/video_player.h"

void RegisterVideoComponents(ComponentRegistry& r) {
  r.Register<VideoPlayer>("VideoPlayer");
  r.assets().Register<VideoClip>("videoClips");
}
