/*
 * Activates the app at once if the social SDK is already running, otherwise starts it and
 * activates from the completion handler.
 */
#include "sdk/bootstrap/facebook_initializer.h"

#include <exception>

#include "engine/log/log.h"
#include "platform/social/social_sdk.h"
#include "sdk/core/solvany_logger.h"

namespace Brindlo {

void FacebookInitializer::Initialize() {
  try {
    if (SocialSdk::IsInitialized()) {
      SocialSdk::ActivateApp();
      return;
    }
    SocialSdk::Init(&OnFBInitialization);
  } catch (const std::exception& e) {
    Debug::LogException(e.what());
    SolvanyLogger::Warn("Failed to initialize Facebook SDK");
  }
}

void FacebookInitializer::OnFBInitialization() {
  // Completion alone does not prove success, so the state is checked again before the activation
  // is logged.
  if (SocialSdk::IsInitialized()) {
    SocialSdk::ActivateApp();
  } else {
    SolvanyLogger::Warn("Failed to Initialize the Facebook SDK");
  }
}

}  // namespace Brindlo
