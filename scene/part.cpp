/*
 * Reaches the world through the owner, so the part must be attached.
 */
#include "scene/part.h"

#include "scene/object.h"

namespace convoy {

World& Part::world() const { return owner_->world(); }

}  // namespace convoy
