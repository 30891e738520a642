/*
 * Ties the drag member to the field name "drag".
 */
#include "game/flow/reference_fling.h"

#include "engine/resources/field_binder.h"

void ReferenceFling::Fields(FieldBinder& f) {
  f.Field("drag", &ReferenceFling::drag);
}
