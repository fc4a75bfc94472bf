#pragma once
// Builds one list of object descriptions of a scene file (a scene's or a template's) into a world, every
// part read through its class description; any problem is a SceneError naming the file, the object, the
// part and the field.

#include <optional>
#include <string>
#include <vector>

#include "scene/json_view.h"
#include "scene/scene_file.h"
#include "scene/scene_library.h"
#include "scene/template_set.h"

namespace convoy {

class GameObject;
class World;

// Returns the objects in file order; no list at all is an empty one. With `ids`, fills it with the
// file's object ids and the objects built for them.
std::vector<GameObject*> build_objects(World& world, const std::string& file, const MaterialMap& materials,
                                       const TemplateSet& templates, const std::optional<JsonView>& objects,
                                       const char* what, SceneIds* ids = nullptr);
// The same as a check: a problem of a placement, a part or a field is noted in `problems` and the build
// goes on, until `bound` are noted (then TooManyProblems is thrown); what stops a build still throws.
void check_objects(World& world, const std::string& file, const MaterialMap& materials,
                   const TemplateSet& templates, const std::optional<JsonView>& objects, const char* what,
                   SceneProblems& problems, std::size_t bound);

// Thrown when a check has noted as many problems as it was asked for.
struct TooManyProblems {};

}  // namespace convoy
