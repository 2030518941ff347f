#pragma once
// DefaultMovePanel: the plain sliding panel (lobby, main menu, chat, password and icon panels).

#include "game/ui/UIPanelBase.h"

namespace game {

class DefaultMovePanel final : public UIPanelBase {
protected:
    void PanelStartShowing() override {}
    void PanelShown() override {}
    void PanelHidden() override {}
};

}  // namespace game
