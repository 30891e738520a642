/*
 * Maps a clip's members to field names, and the motif's string to its enum value through a codec
 * of its own.
 */
#include "engine/video/video_clip.h"

#include "engine/fields/field_binder.h"

// A template specialization must be declared before the first use that would instantiate it, so
// this stays above Fields.
template <>
struct FieldCodec<VideoMotif> {
  static bool Read(const nlohmann::json& v, VideoMotif& out, BindContext&, std::string& error) {
    return ReadEnum(v, out,
                    {{"fish", VideoMotif::Fish},
                     {"stars", VideoMotif::Stars},
                     {"waves", VideoMotif::Waves},
                     {"bounce", VideoMotif::Bounce}},
                    error);
  }
};

void VideoClip::Fields(FieldBinder& f) {
  f.Field("name", &VideoClip::name);
  f.Field("frameCount", &VideoClip::frameCount);
  f.Field("frameRate", &VideoClip::frameRate);
  f.Field("background", &VideoClip::background);
  f.Field("accent", &VideoClip::accent);
  f.Field("motif", &VideoClip::motif);
  f.Field("caption", &VideoClip::caption);
}
