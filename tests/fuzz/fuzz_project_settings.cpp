// Fuzz target for the project settings loader (KorviSettings::Parse, what reads
// resources/ProjectSettings.json). Besides crashes and sanitizer reports it checks the loader's
// contract: a refused file leaves the caller's settings untouched and says why; an accepted one
// holds only finite numbers, a non-negative transition time, defined enumeration members and a
// usable key code.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/KorviSettings.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* kTarget = "fuzz_project_settings";
constexpr std::string_view kUntouched = "untouched by a refused file";

void CheckAccepted(const Korvi::KorviSettingsData& data) {
    if (!std::isfinite(data.transition_duration) || data.transition_duration < 0.f)
        fuzz::Fail(kTarget, "transition_duration is negative or not finite");
    for (const Korvi::AudioGroupSettings& group : data.audio_groups) {
        if (!std::isfinite(group.volume_multiplier)) fuzz::Fail(kTarget, "volume_multiplier is not finite");
    }
    if (!Korvi::IsDefined(data.audio_standard_lang)) fuzz::Fail(kTarget, "audio_standard_lang is undefined");
    if (!Korvi::IsDefined(data.transition_method)) fuzz::Fail(kTarget, "transition_method is undefined");
    if (!Korvi::IsDefined(data.locale_text_format)) fuzz::Fail(kTarget, "locale_text_format is undefined");
    for (auto languages : {&data.available_languages, &data.localized_local_storage}) {
        for (Korvi::Languages::Language language : *languages) {
            if (!Korvi::IsDefined(language)) fuzz::Fail(kTarget, "a language list holds an undefined member");
        }
    }
    if (!engine::IsValidKey(data.resized_capture_hotkey))
        fuzz::Fail(kTarget, "resized_capture_hotkey is not a key");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Korvi::KorviSettingsData settings;
    settings.first_scene_name = kUntouched;
    std::string error;
    if (Korvi::KorviSettings::Parse(text, settings, error)) {
        CheckAccepted(settings);
    } else {
        if (error.empty()) fuzz::Fail(kTarget, "refused without a reason");
        if (settings.first_scene_name != kUntouched)
            fuzz::Fail(kTarget, "a refused file changed the settings");
    }
    return 0;
}
