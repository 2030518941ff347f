/*
 * Switches menu tabs by hiding a whole list of objects and then showing the one at the given
 * index; empty references are skipped.
 */
#include "game/ui/CategoryChange.h"

#include <cstddef>

#include "platform/engine/core/GameObject.h"

namespace game {
namespace {

void ShowOnly(const std::vector<engine::Ref<engine::GameObject>>& objects, int n) {
    for (const auto& o : objects)
        if (o) o->SetActive(false);
    // Index -1 takes this exit with everything hidden, which is how ChangeCategory clears the
    // highlight panels.
    if (n < 0 || static_cast<std::size_t>(n) >= objects.size()) return;
    if (engine::GameObject* o = objects[static_cast<std::size_t>(n)].Get()) o->SetActive(true);
}

}  // namespace

void CategoryChange::ChangeCategory(int n) {
    ShowOnly(_changeCategoryPanel, -1);
    ShowOnly(category, n);
}

void CategoryChange::ChangeCategoryPanel(int n) {
    ShowOnly(_changeCategoryPanel, n);
}

}  // namespace game
