#pragma once
// CategoryChange: tabs of a menu. Each category has a content object and a highlight panel;
// choosing a category shows its content alone.

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class CategoryChange : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> _changeCategoryPanel;  // highlight per category
    std::vector<engine::Ref<engine::GameObject>> category;              // content per category

    // Hides every content and every panel, then shows content n. An n outside the list only
    // hides.
    void ChangeCategory(int n);
    // Hides every panel, then shows panel n (none for an n outside the list).
    void ChangeCategoryPanel(int n);
};

}  // namespace game
