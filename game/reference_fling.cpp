/*
 * Binds the drag vector to its field name.
 */
#include "game/reference_fling.h"

#include "engine/fields/field_binder.h"

void ReferenceFling::Fields(FieldBinder& f) {
  f.Field("drag", &ReferenceFling::drag);
}
