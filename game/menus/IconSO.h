#pragma once
// IconSO: one avatar icon of the main menu — its picture, price, index and whether the asset
// marks it owned. Shared by the buttons that show it.

#include <memory>

namespace engine {
class Sprite;
}

namespace game::SO {

class IconSO {
public:
    std::shared_ptr<const engine::Sprite> _iconSprite;
    int _price = 0;
    bool _isBuyed = false;
    int _index = 0;

    const std::shared_ptr<const engine::Sprite>& IconSprite() const { return _iconSprite; }
    int Price() const { return _price; }
    int Index() const { return _index; }
    // Owned when the asset says so or the player bought it (IconDataStore).
    bool IsBuyed() const;
};

}  // namespace game::SO
