#pragma once
// The stand-in fullscreen ad's picture: a campaign's card over its colours,
// drawn in the game's style (outlined, rounded, lit from the top left). The
// campaign is chosen by the network that filled the ad, so one network's ads
// look alike. Main thread only.

#include <string>

#include "engine/core/math.h"

class FontCache;
class SdlCanvas;

/// A fictional advertiser of the stand-in ads.
struct AdCampaign {
  const char* name;
  const char* tagline;
  Color sky, skyBottom, accent, ink;
};

/// The campaign a network's ads show.
const AdCampaign& CampaignOf(const std::string& networkName);

/// Paints the whole width x height screen: backdrop, the card with its
/// picture, name, tagline and rating, and a bar of how far it has run
/// (progress 0 to 1).
void PaintAdCard(SdlCanvas& canvas, FontCache& fonts, const AdCampaign& campaign, float progress);

/// Paints a banner strip into [min, max]: the campaign's small card, or,
/// with no campaign (no ad loaded yet), an empty strip that says so.
void PaintAdBanner(SdlCanvas& canvas, FontCache& fonts, const AdCampaign* campaign, Vec2 min,
                   Vec2 max);
