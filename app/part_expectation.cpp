/*
 * Compares one part of an object with what a step expects and returns text only on a mismatch.
 * Each case finds the part, reports its absence as a failure, and then compares a state or a
 * value.
 */
#include "app/part_expectation.h"

#include <cmath>

#include <fmt/format.h>

#include "runtime/engine.h"

namespace convoy {

namespace {

// With found true and want false, the kinematic check yields "found kinematic": the message names
// the actual state, not the wanted one.
std::optional<std::string> two_way(bool found, bool want, const char* yes, const char* no) {
  if (found == want) return std::nullopt;
  return fmt::format("found {}", found ? yes : no);
}

std::string no_part(const GameObject& o, const char* type) {
  return fmt::format("object \"{}\" has no {}", o.name(), type);
}

}  // namespace

std::optional<std::string> expect_part_state(const Step& s, const GameObject& o) {
  switch (s.kind) {
    case StepKind::kExpectBody: {
      const RigidBody* body = o.find<RigidBody>();
      if (!body) return no_part(o, "RigidBody");
      return two_way(body->kinematic, s.state, "kinematic", "dynamic");
    }
    case StepKind::kExpectSlider: {
      const Slider* slider = o.find<Slider>();
      if (!slider) return no_part(o, "Slider");
      // The tolerance is absolute: 0.500005 passes for 0.5, while 0.50002 fails.
      if (std::fabs(slider->value() - s.number) <= 1e-5) return std::nullopt;
      return fmt::format("found {}", slider->value());
    }
    case StepKind::kExpectFlag: {
      const Animator* animator = o.find<Animator>();
      if (!animator) return no_part(o, "Animator");
      return two_way(animator->get_bool(s.text), s.state, "true", "false");
    }
    case StepKind::kExpectAnimator: {
      const Animator* animator = o.find<Animator>();
      if (!animator) return no_part(o, "Animator");
      return two_way(animator->enabled, s.state, "enabled", "disabled");
    }
    case StepKind::kExpectSound: {
      const SoundSource* sound = o.find<SoundSource>();
      if (!sound) return no_part(o, "SoundSource");
      return two_way(sound->playing, s.state, "playing", "stopped");
    }
    case StepKind::kExpectCollider: {
      const Collider* collider = o.find<Collider>();
      if (!collider) return no_part(o, "Collider");
      return two_way(collider->enabled, s.state, "enabled", "disabled");
    }
    case StepKind::kExpectScript: {
      // An unknown class name and a class that is not a script both leave part null, so they give
      // the same message as a script the object lacks.
      const ClassInfo* info = Registry::global().find(s.text);
      const Part* part = info && info->kind == PartKind::kScript ? o.find_part(*info) : nullptr;
      if (!part) return fmt::format("object \"{}\" has no {} script", o.name(), s.text);
      // The cast relies on the kScript test above; without it the part could be of another type.
      return two_way(static_cast<const Script*>(part)->enabled(), s.state, "enabled", "disabled");
    }
    // A step of another kind fails instead of passing unnoticed.
    default:
      return "not an expectation about a part";
  }
}

}  // namespace convoy
