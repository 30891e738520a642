#pragma once
// Starts the social SDK and logs an app activation once it is initialised.
// Failures are reported and the caller goes on. Main thread; the completion
// handler runs wherever the social SDK delivers it.

namespace Brindlo {

class FacebookInitializer {
 public:
  /// Logs an app activation when the social SDK is already initialised,
  /// otherwise initialises it with OnFBInitialization as the completion.
  static void Initialize();

 private:
  static void OnFBInitialization();
};

}  // namespace Brindlo
