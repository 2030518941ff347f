/*
 * The store is read only when the asset's own flag is false.
 */
#include "game/ui/IconSO.h"

#include "game/ui/IconDataStore.h"

namespace game::SO {

bool IconSO::IsBuyed() const {
    return _isBuyed || IconDataStore::IsBuyedIcon(_index);
}

}  // namespace game::SO
