/*
 * Answers localization queries from two sources: SceneServices for the language, and the per-world
 * lookup that SetLookup stores for the texts.
 */
#include "framework/ui/UiLanguage.h"

#include "framework/scenes/SceneServices.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {
struct LookupState {
    UiLanguage::Lookup lookup;
};
engine::WorldLocal<LookupState> g_lookup;
}  // namespace

Languages::Language UiLanguage::Current() {
    return SceneManagement::SceneServices::CurrentLanguage();
}

std::string UiLanguage::GetString(std::string_view key, std::string_view fallback) {
    // No lookup, a key it does not know and an empty translation all lead to the fallback.
    if (const LookupState* state = g_lookup.TryGet(); state && state->lookup)
        if (std::optional<std::string> text = state->lookup(key); text && !text->empty()) return *text;
    return std::string(fallback);
}

void UiLanguage::SetLookup(Lookup lookup) {
    g_lookup->lookup = std::move(lookup);
}

}  // namespace Korvi
