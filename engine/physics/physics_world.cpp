/*
 * Passes the engine's calls on to the owned PhysicsSimulation, whose stages run in a fixed order:
 * pending joints are made between syncing bodies and colliders, and contacts go out after
 * WriteBack, so dispatch runs once the poses are written.
 */
#include "engine/physics/physics_world.h"

#include "engine/physics/physics_simulation.h"

PhysicsWorld::PhysicsWorld() : simulation_(std::make_unique<PhysicsSimulation>()) {}

// Defined here, where PhysicsSimulation is complete, because unique_ptr must see the whole type to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
  simulation_->SyncBodies(dt);
  simulation_->MakePendingJoints();
  simulation_->SyncColliders();
  simulation_->Step(dt);
  simulation_->WriteBack();
  simulation_->DispatchContacts();
}

void PhysicsWorld::OnComponentDestroyed(Component& component) {
  // Called for every destroyed component, awoken or not.
  if (auto* rb = ComponentAs<RigidBody>(&component))
    simulation_->RemoveBody(*rb);
  else if (auto* c = ComponentAs<Collider>(&component))
    simulation_->RemoveCollider(*c);
  else if (auto* j = ComponentAs<HingeJoint>(&component))
    simulation_->DestroyJoint(*j);
}

Vec3 PhysicsWorld::Gravity() const {
  return simulation_->Gravity();
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
  simulation_->SetGravity(gravity);
}

float PhysicsWorld::InterpolationAlpha() const {
  const TimeState& t = Engine::Get().time();
  // Guards the division; 1 selects the current pose. Otherwise an accumulator of 0.005 with a step
  // of 0.02 gives 0.25.
  if (t.fixedDeltaTime <= 0) return 1;
  float alpha = static_cast<float>(t.fixedAccumulator / t.fixedDeltaTime);
  return alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
}

PhysicsStats PhysicsWorld::Stats() const {
  return simulation_->Stats();
}
