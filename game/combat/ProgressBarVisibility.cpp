/*
 * Hides the floating bar's images and billboards once, at start, on the character the local peer
 * owns.
 */
#include "game/combat/ProgressBarVisibility.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/render/BillboardRenderer.h"
#include "platform/engine/ui/Image.h"
#include "platform/net/view/NetworkView.h"

namespace game {

void ProgressBarVisibility::Start() {
    if (!_networkView) _networkView = GetComponentInParent<net::NetworkView>();
    // Without a network view up the hierarchy the bar stays visible.
    if (!_networkView || !_networkView->IsMine()) return;
    for (const auto& image : _progressBarImage)
        if (image) image->SetEnabled(false);
    for (const auto& billboard : _billboards)
        if (billboard) billboard->SetEnabled(false);
}

}  // namespace game
