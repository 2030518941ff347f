#include "game/menus/MainMenu.h"

#include "framework/ads/AdsManager.h"
#include "game/common/Nickname.h"
#include "game/common/Scenes.h"
#include "game/menus/LobbyMessages.h"
#include "game/menus/MainMenuUIController.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/InputField.h"

namespace game {
namespace {

// The settings store's notice is said once per start, not at every return to the menu.
struct NoticeState {
    bool shown = false;
};
engine::WorldLocal<NoticeState> g_notice;

}  // namespace

void MainMenu::Awake() {
    ShowNickname();
}

void MainMenu::Start() {
    Korvi::SceneLoader::OverrideBannerSettings(std::nullopt, Korvi::ADS::AdPosition::BottomLeft);
    if (MainMenuUIController* ui = _uiController.Get())
        ui->OnHideCreatedPanel.AddUnique(engine::Delegate<>::Bind<&MainMenu::ShowBanner>(this));
    if (auto notice = engine::Settings::OpenNotice(); notice && !g_notice.Get().shown) {
        g_notice.Get().shown = true;
        LobbyMessages::Show(notice->text);
    }
}

void MainMenu::OnDestroy() {
    // Leaving the menu (play, quit, a scene switch) ends an edit the field had no time to end.
    if (typed_) StoreNickname(*typed_);
    typed_.reset();
    if (MainMenuUIController* ui = _uiController.Get())
        ui->OnHideCreatedPanel.Remove(engine::Delegate<>::Bind<&MainMenu::ShowBanner>(this));
}

void MainMenu::ShowNickname() {
    const std::string& nickname = LocalNickname();
    if (engine::InputField* field = input_field.Get()) field->SetTextWithoutNotify(nickname);
}

void MainMenu::OnTyped(const std::string& text) {
    typed_ = text;
}

void MainMenu::SetName(const std::string& name) {
    typed_.reset();
    StoreNickname(name);
    // Either the cleaned name just stored or the previous one.
    ShowNickname();
}

void MainMenu::Connect() {
    Korvi::SceneLoader::SwitchToScene(Korvi::Scenes::ChoosedMap);
}

void MainMenu::ExitGame() {
    if (typed_) StoreNickname(*typed_);
    typed_.reset();
    if (engine::World* world = engine::World::Current()) world->PostApplicationQuit();
}

void MainMenu::ShowBanner() {
    Korvi::AdsManager::ShowSmallBanner();
}

}  // namespace game
