#include "game/menus/MainMenu.h"

#include "framework/ads/AdsManager.h"
#include "game/common/Nickname.h"
#include "game/common/Scenes.h"
#include "game/menus/MainMenuUIController.h"
#include "platform/engine/core/World.h"
#include "platform/engine/ui/InputField.h"

namespace game {

void MainMenu::Awake() {
    ShowNickname();
}

void MainMenu::Start() {
    Korvi::SceneLoader::OverrideBannerSettings(std::nullopt, Korvi::ADS::AdPosition::BottomLeft);
    if (MainMenuUIController* ui = _uiController.Get())
        ui->OnHideCreatedPanel.AddUnique(engine::Delegate<>::Bind<&MainMenu::ShowBanner>(this));
}

void MainMenu::OnDestroy() {
    if (MainMenuUIController* ui = _uiController.Get())
        ui->OnHideCreatedPanel.Remove(engine::Delegate<>::Bind<&MainMenu::ShowBanner>(this));
}

void MainMenu::ShowNickname() {
    const std::string& nickname = LocalNickname();
    if (engine::InputField* field = input_field.Get()) field->SetTextWithoutNotify(nickname);
}

void MainMenu::SetName(const std::string& name) {
    StoreNickname(name);
    // Either the cleaned name just stored or the previous one.
    ShowNickname();
}

void MainMenu::Connect() {
    Korvi::SceneLoader::SwitchToScene(Korvi::Scenes::ChoosedMap);
}

void MainMenu::ExitGame() {
    if (engine::World* world = engine::World::Current()) world->PostApplicationQuit();
}

void MainMenu::ShowBanner() {
    Korvi::AdsManager::ShowSmallBanner();
}

}  // namespace game
