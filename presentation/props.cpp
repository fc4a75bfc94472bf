/*
 * Trigger entries, delayed calls and start hooks act on the objects the scene wired into each
 * script's fields. The trigger handlers return early unless the entering object has the expected
 * tag. Delayed steps are given by name, so those strings must match the operations registered in
 * describe. Soundd's instances also share a list of kept objects.
 */
#include "presentation/props.h"

#include "runtime/engine.h"

#include <algorithm>

namespace convoy {

void MyDoor::on_trigger_enter(GameObject& other) {
  if (other.tag() != "Pass") return;
  door->get<Animator>().enabled = true;
  // Throws when no shown object carries the tag; by then the animator is already enabled.
  engine().require_with_tag("Door").get<SoundSource>().play();
}

void DoorWell::on_trigger_enter(GameObject& other) {
  if (other.tag() != "Pass") return;
  Door->set_active(true);
  log("Door Close");
  game_object().set_active(false);
}

void PartclShow::describe(ClassBuilder<PartclShow>& c) {
  c.field("Prtcl", &PartclShow::Prtcl).field("sound", &PartclShow::sound);
  c.op("Prtcl_On", &PartclShow::Prtcl_On).op("Prtcl_Off", &PartclShow::Prtcl_Off);
}

void PartclShow::on_trigger_enter(GameObject& other) {
  if (other.tag() != "Vehicle") return;
  log("Crash");
  call_later("Prtcl_On", kAfterContacts);
  call_later("Prtcl_Off", 1.5);
}

void PartclShow::Prtcl_On() {
  Prtcl->set_active(true);
  sound->set_active(true);
}

void PartclShow::Prtcl_Off() {
  Prtcl->set_active(false);
  sound->set_active(false);
}

void RandomlyCaranimate::describe(ClassBuilder<RandomlyCaranimate>& c) {
  c.field("car1", &RandomlyCaranimate::car1)
      .field("car2", &RandomlyCaranimate::car2)
      .field("car3", &RandomlyCaranimate::car3);
  c.op("Car1on", &RandomlyCaranimate::Car1on)
      .op("Car2on", &RandomlyCaranimate::Car2on)
      .op("Car3on", &RandomlyCaranimate::Car3on)
      .op("Car1off", &RandomlyCaranimate::Car1off)
      .op("Car2off", &RandomlyCaranimate::Car2off)
      .op("Car3off", &RandomlyCaranimate::Car3off);
}

void RandomlyCaranimate::on_start() {
  call_later("Car2on", 1.0);
  call_later("Car3on", 0.5);
}

void destroy::Dstroy() { engine().destroy(game_object()); }

void Soundd::on_create() {
  std::vector<Ref<GameObject>>& kept = values<Soundd>().kept;
  // Handles of destroyed objects go first, because the name test below dereferences the entries.
  std::erase_if(kept, [](const Ref<GameObject>& r) { return !r; });
  GameObject& self = game_object();
  const bool copy = std::any_of(kept.begin(), kept.end(), [&](const Ref<GameObject>& r) {
    return r.get() != &self && r->name() == self.name();
  });
  // Every entry of the scene would otherwise keep one more copy alive for the rest of the run, each
  // playing once more.
  if (copy) {
    // This only queues the removal, so the return is what stops the copy from being kept and
    // listed.
    engine().destroy(self);
    return;
  }
  engine().keep_across_loads(self);
  kept.push_back(&self);
}

void SetRenderQueue::describe(ClassBuilder<SetRenderQueue>& c) {
  c.field("queue", &SetRenderQueue::queue);
  // A custom reader tells an absent list from an empty one: an empty list still sets queues_set,
  // and on_start then applies queue alone.
  c.field("queues", "list of int", [](SetRenderQueue& s, const JsonView& j, FieldContext& ctx) {
    detail::each_element(
        j, ctx, [&](std::size_t, const JsonView& e) { s.queues.push_back(detail::read_int(e, ctx)); });
    s.queues_set = true;
  });
}

void SetRenderQueue::on_start() {
  Renderer* renderer = game_object().find<Renderer>();
  if (!renderer || renderer->shared_materials.empty() || !renderer->shared_materials[0] || !queues_set)
    return;
  renderer->shared_materials[0]->render_queue = queue;
  // The list overrides queue from the first material on, and the shorter length bounds the loop.
  // With queues 5, 6, 7 and two distinct materials, they end at 5 and 6, and the 7 goes unused.
  const std::size_t n = std::min(queues.size(), renderer->shared_materials.size());
  for (std::size_t i = 0; i < n; ++i)
    if (Material* m = renderer->shared_materials[i].get()) m->render_queue = queues[i];
}

}  // namespace convoy
