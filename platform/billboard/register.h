#pragma once

class ComponentRegistry;

/// Registers BillboardSurface for scene files.
void RegisterBillboardComponents(ComponentRegistry& r);
