/*
 * Combines the asset's own ownership flag with the stored purchase.
 */
#include "game/menus/IconSO.h"

#include "game/menus/IconDataStore.h"

namespace game::SO {

bool IconSO::IsBuyed() const {
    return _isBuyed || IconDataStore::IsBuyedIcon(_index);
}

}  // namespace game::SO
