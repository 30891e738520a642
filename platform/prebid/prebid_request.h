#pragma once
// One header-bidding request: a video or banner slot of a size, with a
// success and a failure listener. Exactly one of them is called, once, on the
// header-bidding service's own thread. The service keeps the request alive
// until it has answered.

#include <functional>
#include <memory>
#include <string>

#include "platform/prebid/prebid_response.h"

enum class PrebidAdKind { Video, Banner };

class PrebidRequest : public std::enable_shared_from_this<PrebidRequest> {
 public:
  using SuccessListener = std::function<void(const PrebidResponse&)>;
  using FailureListener = std::function<void(const PrebidError&)>;

  /// A video (fullscreen) request, for example 320 by 480.
  static std::shared_ptr<PrebidRequest> Video(int width, int height, std::string slotId);
  /// A banner request, for example 320 by 50.
  static std::shared_ptr<PrebidRequest> Banner(int width, int height, std::string slotId);

  void SetListeners(SuccessListener onSuccess, FailureListener onFailure);
  /// Starts the request (any thread). A request is answered once; a second
  /// LoadAd is ignored.
  void LoadAd();

  PrebidAdKind kind() const { return kind_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& slotId() const { return slotId_; }

  /// Called by the service on its thread.
  void Answer(const PrebidResponse* response, const PrebidError* error);

 private:
  PrebidRequest(PrebidAdKind kind, int width, int height, std::string slotId);
  PrebidAdKind kind_;
  int width_;
  int height_;
  std::string slotId_;
  SuccessListener onSuccess_;
  FailureListener onFailure_;
  bool started_ = false;
};
