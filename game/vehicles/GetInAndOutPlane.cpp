/*
 * Links the seat's get-in and get-out hooks, the pilot's input and the on-screen panel to the
 * flight model. Getting in builds the panel and unparks the model; while driven, Update feeds
 * input, spins the propeller and refreshes the info line; getting out undoes this and resets the
 * switches. Pilot input and panel buttons end in the same toggles, so on and breakingoff must stay
 * in step with the model's immobilized and airBrakes.
 */
#include "game/vehicles/GetInAndOutPlane.h"

#include <cmath>
#include <string>

#include "game/common/FindObject.h"
#include "game/common/VisibleText.h"
#include "game/vehicles/PlaneInput.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/flight/AeroplaneAudio.h"
#include "platform/flight/AeroplaneController.h"
#include "platform/net/view/RemoteCalls.h"

namespace game {

namespace {

engine::GameObject* Child(engine::GameObject& root, const char* name) {
    engine::Transform* t = root.transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

flight::AeroplaneController* GetInAndOutPlane::Flight() const {
    return flight_.Get();
}

void GetInAndOutPlane::Awake() {
    VehicleSeat::Awake();
    flight_ = engine::Ref<flight::AeroplaneController>(GetComponent<flight::AeroplaneController>());
    audio_ = engine::Ref<flight::AeroplaneAudio>(GetComponent<flight::AeroplaneAudio>());
}

void GetInAndOutPlane::OnDestroy() {
    // A plane gone while flown (a crash) takes its on-screen controls with it.
    if (canDrive) DestroyControls();
    VehicleSeat::OnDestroy();
}

// Starts from on being false, so the first press clears immobilized and sets on, and the second
// reverses both. The flag flips even without a flight model.
void GetInAndOutPlane::EngineOnAndOff() {
    flight::AeroplaneController* model = flight_.Get();
    if (on) {
        if (model) model->immobilized = true;
        on = false;
    } else {
        if (model) model->immobilized = false;
        on = true;
    }
}

void GetInAndOutPlane::AirBreaks() {
    flight::AeroplaneController* model = flight_.Get();
    if (breakingoff) {
        if (model) model->airBrakes = true;
        breakingoff = false;
        SetBreakingText(kAirBrakesText);
    } else {
        if (model) model->airBrakes = false;
        breakingoff = true;
        SetBreakingText("");
    }
}

void GetInAndOutPlane::SetBreakingText(const char* text) {
    engine::GameObject* panel = controls_.Get();
    // Falls back to a tagged panel when this plane holds none; with neither, the text is dropped
    // without an error.
    if (!panel) panel = engine::GameObject::FindWithTag(kControlsTag);
    if (!panel) return;
    if (engine::GameObject* o = FindObject::Find(panel, "BreakingText")) {
        engine::Text* label = o->GetComponent<engine::Text>();
        if (!label) label = o->GetComponentInChildren<engine::Text>(true);
        if (label) label->SetText(text);
    }
}

void GetInAndOutPlane::Update() {
    VehicleSeat::Update();
    if (!canDrive) return;
    if (flight::AeroplaneController* model = flight_.Get()) {
        const PlaneControlInput in = ReadPlaneControls();
        model->SetInput(in.roll, in.pitch, in.yaw, in.throttle);
        // A true reading toggles, so it must last one frame per press; held true, it would flip
        // the switch every frame.
        if (in.engineSwitch) EngineOnAndOff();
        if (in.airBrakeSwitch) AirBreaks();
    }
    SpinPropeller();
    ShowFlightInfo();
}

std::string GetInAndOutPlane::FlightInfo() const {
    const flight::AeroplaneController* model = flight_.Get();
    if (!model) return "";
    if (!on) return Tr("Engine off: On/Off (G) starts it");
    const engine::Rigidbody* body = model->Body();
    // Rounded to whole metres, so 12.6 shows as 13; a missing rigid body shows 0.
    const int height = body ? static_cast<int>(std::lround(body->Position().y)) : 0;
    return Tr("Throttle ") + std::to_string(static_cast<int>(std::lround(model->Throttle() * 100.f))) +
           Tr("%   Speed ") + std::to_string(static_cast<int>(std::lround(model->Airspeed()))) +
           Tr(" m/s   Height ") + std::to_string(height) + Tr(" m");
}

void GetInAndOutPlane::ShowFlightInfo() {
    engine::GameObject* panel = controls_.Get();
    if (!panel) return;
    engine::GameObject* o = FindObject::Find(panel, "FlightInfo");
    engine::Text* label = o ? o->GetComponent<engine::Text>() : nullptr;
    if (!label) return;
    std::string text = FlightInfo();
    if (label->GetText() != text) label->SetText(std::move(text));
}

void GetInAndOutPlane::SpinPropeller() {
    const flight::AeroplaneController* model = flight_.Get();
    engine::GameObject* propeller = Child(gameObject(), "Propeller");
    if (!model || !propeller || !model->EngineRunning()) return;
    // Throttle 0 gives 12 * 0.2 = 2.4 turns per second, half throttle 12 * 0.6 = 7.2 and full
    // throttle 12.
    const float turns = kPropellerTurnsPerSecond * (0.2f + 0.8f * model->Throttle());
    // At 7.2 turns per second and a 0.02 s frame the angle grows by 51.84 degrees; fmod wraps it,
    // so it does not grow without limit and lose float precision.
    propellerAngle_ = std::fmod(propellerAngle_ + turns * 360.f * engine::Time::DeltaTime(), 360.f);
    propeller->transform().SetLocalEulerAngles({0.f, 0.f, propellerAngle_});
}

void GetInAndOutPlane::ShowEffects(bool show) {
    for (const char* name : {"Particles", "Trails"})
        if (engine::GameObject* o = Child(gameObject(), name)) o->SetActive(show);
}

void GetInAndOutPlane::CreateControls() {
    DestroyControls();
    engine::GameObject* panel = engine::Templates::Instantiate(kControlsResource);
    if (!panel) return;
    controls_ = engine::Ref<engine::GameObject>(panel);
    // The tag may sit on another object than the panel's root; if no tagged object is found, the
    // buttons are sought under the panel itself.
    engine::GameObject* tagged =
        panel->CompareTag(kControlsTag) ? panel : engine::GameObject::FindWithTag(kControlsTag);
    if (!tagged) tagged = panel;
    // The click handlers capture this reference instead of a raw pointer, so a click that outlives
    // the plane finds null and does nothing.
    const engine::Ref<GetInAndOutPlane> self(this);
    if (engine::GameObject* o = FindObject::Find(tagged, "On/Off")) {
        if (auto* button = o->GetComponent<engine::Button>()) {
            // Drops listeners already present; a second toggle on the same click would cancel the
            // first.
            button->onClick.Clear();
            button->onClick.Add([self] {
                if (GetInAndOutPlane* p = self.Get()) p->EngineOnAndOff();
            });
        }
    }
    if (engine::GameObject* o = FindObject::Find(tagged, "Break")) {
        if (auto* button = o->GetComponent<engine::Button>()) {
            button->onClick.Clear();
            button->onClick.Add([self] {
                if (GetInAndOutPlane* p = self.Get()) p->AirBreaks();
            });
        }
    }
    SetBreakingText("");
}

void GetInAndOutPlane::DestroyControls() {
    if (engine::GameObject* panel = controls_.Get()) engine::Destroy(panel);
    controls_ = nullptr;
    // Also a copy this component did not make (one left by a crash).
    while (engine::GameObject* clone = engine::GameObject::Find(kControlsClone)) {
        // Guards the loop: a clone that is already destroyed but still found would otherwise come
        // back for ever.
        if (!clone->IsAlive()) break;
        engine::Destroy(clone);
    }
}

void GetInAndOutPlane::OnGetInPrepare() {
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) body->SetMass(kDrivenMass);
    if (flight::AeroplaneAudio* sound = audio_.Get()) sound->soundOn = true;
    ShowEffects(true);
    CreateControls();
    ShowFlightInfo();
    if (flight::AeroplaneController* model = flight_.Get()) {
        // Old input is cleared before the model is unparked, so the flight does not begin with
        // stale values.
        model->ClearInput();
        model->parked = false;
    }
}

void GetInAndOutPlane::OnGetOutShutDown() {
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) body->SetMass(kParkedMass);
    if (flight::AeroplaneAudio* sound = audio_.Get()) sound->soundOn = false;
    ShowEffects(false);
    DestroyControls();
    if (flight::AeroplaneController* model = flight_.Get()) {
        model->ClearInput();
        model->airBrakes = false;
        model->parked = true;
        // Left behind with the engine off: the next pilot starts it with "On/Off".
        model->immobilized = true;
    }
    // Reset outside the model test, so that both switches start the next flight in their off
    // position even without a flight model.
    breakingoff = true;
    on = false;
}

void GetInAndOutPlane::SetEngineVolume(float volume) {
    flight::AeroplaneAudio* sound = audio_.Get();
    // The plane's own AudioSource is used only when there is no AeroplaneAudio; if that exists but
    // has no source, the volume is left alone.
    engine::AudioSource* source = sound ? sound->Source() : GetComponent<engine::AudioSource>();
    if (source) source->SetVolume(volume);
}

void RegisterPlaneVocabulary() {
    net::RemoteCalls::Register<GetInAndOutPlane>("planeTaken", &GetInAndOutPlane::RpcPlaneTaken);
    net::RemoteCalls::Register<GetInAndOutPlane>("planeFree", &GetInAndOutPlane::RpcPlaneFree);
}

}  // namespace game
