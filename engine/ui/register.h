#pragma once

class ComponentRegistry;

/// Registers Canvas, UIRect, UIText, UIImage and UIButton.
void RegisterUiComponents(ComponentRegistry& r);
