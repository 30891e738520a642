/*
 * Starts a single-mode scene load in Start, clears its activation flag so that it waits, and sets
 * the flag again in Transfer.
 */
#include "sdk/extras/async_scene_transfer.h"

#include "engine/fields/field_binder.h"
#include "engine/log/log.h"
#include "engine/resources/scene_manager.h"

namespace Brindlo {

void AsyncSceneTransfer::Start() {
  // With three scenes in the build list, 0 to 2 pass.
  if (_targetSceneIndex >= 0 && _targetSceneIndex < SceneManager::sceneCountInBuildSettings()) {
    LoadSceneAsync();
    return;
  }
  Debug::LogException("Invalid scene is selected!");
}

void AsyncSceneTransfer::LoadSceneAsync() {
  _asyncOp = SceneManager::LoadSceneAsync(_targetSceneIndex, LoadSceneMode::Single);
  if (_asyncOp)
    _asyncOp->allowSceneActivation = false;
  else
    Debug::LogWarning("Failed to find scene index " + std::to_string(_targetSceneIndex));
}

// Without a running load this does nothing, and the request is not remembered for a later one.
void AsyncSceneTransfer::Transfer() {
  if (_asyncOp) _asyncOp->allowSceneActivation = true;
}

void AsyncSceneTransfer::Fields(FieldBinder& f) {
  f.Field("_targetSceneIndex", &AsyncSceneTransfer::_targetSceneIndex);
}

}  // namespace Brindlo
