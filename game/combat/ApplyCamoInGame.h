#pragma once
// ApplyCamoInGame: the camouflage a weapon wears. The owner reads its choice from the settings
// store ("CurCamo" + weapon object name, "default" = none) and streams the name; remote copies
// apply a received name only when it is one of this weapon's own camouflages.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace game {

class ApplyCamoInGame : public engine::Component {
public:
    static constexpr const char* kSettingPrefix = "CurCamo";
    static constexpr const char* kDefault = "default";
    static constexpr const char* kInstanceSuffix = " (Instance)";

    engine::Ref<engine::GameObject> allCamosList;
    // The camouflages this weapon may wear (template); names are the material names.
    std::vector<std::shared_ptr<engine::Material>> allCamos;
    std::string curCamo;  // name of the camouflage worn; empty when none
    bool doOnce = false;
    std::shared_ptr<engine::Material> DefaultMat;

    // Owner: applies the stored choice once.
    void Start() override;

    // The material of `name` among allCamos (" (Instance)" stripped), or null.
    std::shared_ptr<engine::Material> FindCamo(const std::string& name) const;
    // Remote copy: `name` was received in the stream. Applied only when non-empty, one of
    // allCamos and different from what is worn; otherwise ignored. Returns whether applied.
    bool SendCamoOverNetwork(const std::string& name);
    // Puts `material` on every mesh renderer under this weapon; null keeps each renderer's own.
    void ApplyMaterial(const std::shared_ptr<engine::Material>& material);
    // Strips every " (Instance)".
    static std::string StripInstance(std::string name);
};

// The list of every camouflage (template); not read by the game.
class AllCamos : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Material>> allCamos;
};

// The plain material of a weapon (template); not read by the game.
class GetDefaultCamo : public engine::Component {
public:
    std::shared_ptr<engine::Material> DefaultMat;
};

}  // namespace game
