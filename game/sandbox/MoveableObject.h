#pragma once
// MoveableObject: a marker on objects of a map that buttons move (doors, gates); nothing reads
// its number.

#include "platform/engine/core/Component.h"

namespace game {

class MoveableObject : public engine::Component {
public:
    int objectNumber = 1;
};

}  // namespace game
