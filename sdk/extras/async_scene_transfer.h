#pragma once
// Loads a built scene in the background as soon as it starts and holds it
// at the point of activation until Transfer lets it replace the loaded
// scenes. An index outside the build list is reported and loads nothing.
// Every line goes to the engine's plain log. Main thread only.

#include <memory>

#include "engine/core/component.h"
#include "engine/resources/async_operation.h"

class FieldBinder;

namespace Brindlo {

class AsyncSceneTransfer : public Component {
 public:
  /// Position of the scene to load in the build list.
  int _targetSceneIndex = 0;
  /// The running load, once started.
  std::shared_ptr<AsyncOperation> _asyncOp;

  void Start() override;
  /// Lets the held scene activate (as soon as it has loaded).
  void Transfer();

  static void Fields(FieldBinder& f);

 private:
  void LoadSceneAsync();
};

}  // namespace Brindlo
