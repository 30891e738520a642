#pragma once

/// How RigidBody::AddForce and AddTorque apply their amount.
enum class ForceMode {
  /// A force in newtons (torque in N·m), applied over the next step.
  Force,
  /// An impulse in N·s (angular: N·m·s), applied at once; the change depends on the mass.
  Impulse,
  /// A change of velocity in m/s (angular: rad/s), applied at once, whatever the mass.
  VelocityChange,
  /// An acceleration in m/s² (angular: rad/s²) over the next step, whatever the mass.
  Acceleration,
};
