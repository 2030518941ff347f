// The voice object and the spawn menu's props.

#include "game/content/ContentParts.h"
#include "game/social/PlayerVoiceController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitives.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/TransformSync.h"

namespace game::content {

void BuildChatAudio(engine::GameObject& root) {
    auto& view = root.AddComponent<net::NetworkView>();
    root.AddComponent<PlayerVoiceController>();
    view.Observe(root.AddComponent<net::TransformSync>());
}

void BuildCrate(engine::GameObject& root) {
    root.SetTag("Prop");
    auto& view = root.AddComponent<net::NetworkView>();
    root.AddComponent<engine::Rigidbody>().SetMass(20.f);
    root.AddComponent<engine::BoxCollider>().SetSize({1.f, 1.f, 1.f});
    engine::GameObject* shape = engine::CreatePrimitive(engine::PrimitiveType::Cube, "Shape");
    shape->transform().SetParent(&root.transform(), false);
    shape->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(
        engine::Materials::Create("Crate", {0.62f, 0.45f, 0.25f, 1.f}));
    view.Observe(root.AddComponent<net::TransformSync>());
}

void RegisterPropTemplates() {}
void PlaceProp(const std::string&, engine::Vector3, float) {}

}  // namespace game::content
