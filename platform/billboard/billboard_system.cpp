/*
 * Hands the frame's unscaled time to the service, so viewing time ignores time scaling.
 */
#include "platform/billboard/billboard_system.h"

#include "platform/billboard/billboard_service.h"

void BillboardSystem::EndOfFrame() {
  BillboardService::Get().Measure(Engine::Get().time().unscaledDeltaTime);
}
