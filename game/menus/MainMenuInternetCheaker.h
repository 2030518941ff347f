#pragma once
// MainMenuInternetCheaker: once a second, the main menu's play button follows the device's
// internet reachability (the no-internet notice shows while there is none).

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/routine/Routine.h"

namespace game {

class MainMenuUIController;

class MainMenuInternetCheaker : public engine::Component {
public:
    static constexpr double kCheckSeconds = 1.0;

    engine::Ref<MainMenuUIController> _uiController;

    void Start() override;
    // One look at the reachability, as the routine does each second.
    void Check();

private:
    engine::Routine Watch();
};

}  // namespace game
