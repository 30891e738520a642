#pragma once
// The in-game billboard-ad service: a stand-in for the vendor SDK that paints
// advertisements onto surfaces inside the scene (BillboardSurface), as a main
// camera sees them.
//
// After Start the service fetches its campaigns (a latency and a fill rate
// from the vendor profile) and from then on every enabled surface shows a
// campaign's picture, moving on to the next campaign every rotationSeconds.
// Once per frame it measures how much of each surface the main camera shows;
// a picture that has had at least minVisibleShare of its surface on screen
// for viewableSeconds (real time) counts one impression, logged and kept.
// Terminate stops it; a later Start starts it again.
//
// Threads: everything is for the main thread, except that the campaign fetch
// completes on the service's own thread, a ServiceThread named "billboard"
// (Stepped in tests and headless runs, FreeRunning in the window).

#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "platform/billboard/billboard_profile.h"
#include "platform/billboard/billboard_start.h"
#include "platform/services/service_thread.h"

class BillboardSurface;

/// The picture a surface shows now, as the window paints it.
struct BillboardPicture {
  Handle<BillboardSurface> surface;
  std::string campaign;
  /// The campaign's place in the profile's list (picks the picture's colours).
  int campaignIndex = 0;
  /// Share of the surface on screen in the last frame, 0 to 1.
  double visibleShare = 0;
};

/// One counted impression.
struct BillboardImpression {
  std::string surface;  ///< name of the surface's object
  std::string campaign;
  double time = 0;  ///< ServiceClock seconds
};

class BillboardService {
 public:
  /// The process's service, made on first use with the default profile in Stepped mode.
  static BillboardService& Get();
  /// Sets the profile and the threading mode and forgets every start-up,
  /// surface and impression. Main thread, before the scene is loaded.
  static void Configure(BillboardProfile profile,
                        ServiceThreadMode mode = ServiceThreadMode::Stepped);

  /// Starts the service (again after Terminate; ignored while running).
  void Start(const std::string& apiKey, BillboardMode mode, bool restrictUserData,
             const BillboardUserData& userData, const std::vector<std::string>& features);
  /// The camera whose view counts (its object should carry the CameraBrain).
  void SetMainCamera(Handle<GameObject> camera);
  Handle<GameObject> MainCamera() const { return camera_; }
  void Terminate();
  bool IsRunning() const;
  /// The campaigns have arrived: pictures are painted.
  bool HasCampaigns() const;

  /// Every start-up so far, oldest first.
  std::vector<BillboardStart> Starts() const;
  /// The pictures shown now (none before the campaigns or after Terminate).
  std::vector<BillboardPicture> Pictures() const;
  std::vector<BillboardImpression> Impressions() const;

  // ---- used by BillboardSurface and the per-frame system -----------------------
  void AddSurface(BillboardSurface& surface);
  void RemoveSurface(BillboardSurface& surface);
  /// Measures the surfaces once (called after the cameras have moved).
  void Measure(double realDelta);

 private:
  struct Tracked {
    Handle<BillboardSurface> surface;
    int ordinal = 0;
    int campaign = -1;
    double viewed = 0;
    double visibleShare = 0;
    bool counted = false;
  };
  BillboardService(BillboardProfile profile, ServiceThreadMode mode);
  void Reconfigure(BillboardProfile profile, ServiceThreadMode mode);
  int CampaignFor(const Tracked& tracked, double now) const;
  double VisibleShare(const BillboardSurface& surface) const;
  void InstallSystem();

  // Guarded by mutex_ (the fetch completes on the service thread).
  mutable std::mutex mutex_;
  BillboardProfile profile_;
  std::mt19937_64 rng_;
  std::unique_ptr<ServiceThread> thread_;
  std::uint64_t run_ = 0;  // start-ups so far; a fetch of an old run is dropped
  bool running_ = false;
  bool hasCampaigns_ = false;
  double campaignsAt_ = 0;
  std::vector<BillboardStart> starts_;
  std::vector<BillboardImpression> impressions_;

  // Main thread only.
  Handle<GameObject> camera_;
  std::vector<Tracked> surfaces_;
  int nextOrdinal_ = 0;
};
