#pragma once

class ComponentRegistry;

/// Registers RigidBody, BoxCollider, CircleCollider, CapsuleCollider,
/// PolygonCollider and HingeJoint.
void RegisterPhysicsComponents(ComponentRegistry& r);
