/*
 * Lets scene files set the string a label holds.
 */
#include "scene/parts/text.h"

#include "scene/registry.h"

namespace convoy {

void Text::describe(ClassBuilder<Text>& c) { c.field("text", &Text::text); }

}  // namespace convoy
