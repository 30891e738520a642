#pragma once
// The fixed step the physics tests advance the engine by.

constexpr double kStep = 0.02;
