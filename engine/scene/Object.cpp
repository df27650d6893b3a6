/*
 * Numbers objects upward from 1 and marks the shared cell dead on destruction, which turns every
 * Ref to the object null.
 */
#include "engine/scene/Object.h"

namespace engine {
namespace {
int nextInstanceId = 1;
}

Object::Object() : id_(nextInstanceId++), cell_(std::make_shared<LiveCell>()) {}

Object::~Object() { cell_->alive = false; }

}  // namespace engine
