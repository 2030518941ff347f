/*
 * Turns the JSON text of the project settings resource into a KorviSettingsData and keeps the
 * result for the current world. The first call of settings() runs Init(), which finds and loads
 * the text, hands it to Parse() and stores either the parsed values or the defaults. Parse()
 * starts from a default object and passes it field by field through a FieldReader, which stops at
 * the first problem, so a half-read object never reaches the caller. Init() then switches
 * AwakeStatic from the stored data, which is why that step comes last.
 */
#include "framework/core/KorviSettings.h"

#include <cmath>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "framework/core/AwakeStatic.h"
#include "framework/core/ConstSettings.h"
#include "framework/core/EditorBridge.h"
#include "platform/engine/io/ResourceFiles.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {

// One world's settings. The flag records that a load was attempted, not that it succeeded.
struct SettingsState {
    bool loaded = false;
    KorviSettingsData data;
};

engine::WorldLocal<SettingsState> g_settings;

using Json = nlohmann::json;

// An integer that fits in 64 signed bits (JSON integers above that range are refused).
bool IntegerValue(const Json& v, long long& out) {
    // The unsigned test has to come first: the JSON library also reports unsigned numbers as
    // integers, and reading 9223372036854775808 straight into a long long would wrap to a negative
    // value. A number written with a fraction, such as 7.0, is neither kind and is refused.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return false;
        out = static_cast<long long>(u);
        return true;
    }
    if (!v.is_number_integer()) return false;
    out = v.get<long long>();
    return true;
}

// Reads the fields of one JSON object; the first problem stops the reading and is kept.
class FieldReader {
public:
    // Keeps only a reference to the object, which must outlive the reader. The second argument is
    // the path that error messages begin with.
    FieldReader(const Json& object, std::string where) : object_(object), where_(std::move(where)) {}

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    void Read(const char* key, std::string& out) {
        if (const Json* v = Find(key)) {
            if (v->is_string())
                out = v->get<std::string>();
            else
                Fail(key, "a string");
        }
    }
    void Read(const char* key, bool& out) {
        if (const Json* v = Find(key)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                Fail(key, "true or false");
        }
    }
    void Read(const char* key, float& out) {
        if (const Json* v = Find(key)) {
            // A double past float's range would become infinity as a float (1e300 is a finite JSON number).
            if (v->is_number() && std::abs(v->get<double>()) <= std::numeric_limits<float>::max())
                out = static_cast<float>(v->get<double>());
            else
                Fail(key, "a finite number within float range");
        }
    }
    void Read(const char* key, int& out) {
        if (const Json* v = Find(key)) {
            long long n = 0;
            if (IntegerValue(*v, n) && n >= std::numeric_limits<int>::min() &&
                n <= std::numeric_limits<int>::max())
                out = static_cast<int>(n);
            else
                Fail(key, "a 32-bit integer");
        }
    }
    void Read(const char* key, std::uint32_t& out) {
        if (const Json* v = Find(key)) {
            long long n = 0;
            if (IntegerValue(*v, n) && n >= 0 &&
                n <= static_cast<long long>(std::numeric_limits<std::uint32_t>::max()))
                out = static_cast<std::uint32_t>(n);
            else
                Fail(key, "an unsigned 32-bit integer");
        }
    }
    // Takes key codes by number only, not by name. Zero and kKeyCodeCount itself are both refused.
    void Read(const char* key, engine::KeyCode& out) {
        if (const Json* v = Find(key)) {
            long long n = 0;
            if (IntegerValue(*v, n) && n > 0 && n < engine::kKeyCodeCount)
                out = static_cast<engine::KeyCode>(n);
            else
                Fail(key, "a key code");
        }
    }
    template <DescribedEnum E>
    void Read(const char* key, E& out) {
        if (const Json* v = Find(key)) {
            if (!ToEnum(*v, out)) Fail(key, "a member name or number of its enumeration");
        }
    }
    template <DescribedEnum E>
    void Read(const char* key, std::vector<E>& out) {
        if (const Json* v = Find(key)) {
            if (!v->is_array()) return Fail(key, "an array");
            // Items are gathered aside and moved over at the end, so one bad item leaves the
            // field's earlier value in place. The stored array replaces the default list rather
            // than adding to it: an empty array gives an empty list, and repeated members stay
            // repeated.
            std::vector<E> items;
            for (const Json& item : *v) {
                E value{};
                if (!ToEnum(item, value)) return Fail(key, "an array of member names or numbers");
                items.push_back(value);
            }
            out = std::move(items);
        }
    }
    void Read(const char* key, PathInfo& out) {
        if (const Json* v = Find(key)) {
            PathInfo path;
            // Filled from a fresh PathInfo, not from the field's own default. A stored
            // localized_text_path that gives only a postfix therefore loses the default prefix
            // "LanguageText/Text".
            if (!ReadPath(*v, path))
                return Fail(key, "an object with the strings \"prefix\" and \"postfix\"");
            out = std::move(path);
        }
    }
    void Read(const char* key, std::vector<PathInfo>& out) {
        if (const Json* v = Find(key)) {
            if (!v->is_array()) return Fail(key, "an array");
            std::vector<PathInfo> items;
            for (const Json& item : *v) {
                PathInfo path;
                if (!ReadPath(item, path)) return Fail(key, "an array of path objects");
                items.push_back(std::move(path));
            }
            out = std::move(items);
        }
    }
    void Read(const char* key, std::vector<AudioGroupSettings>& out) {
        if (const Json* v = Find(key)) {
            if (!v->is_array()) return Fail(key, "an array");
            std::vector<AudioGroupSettings> groups;
            int index = 0;
            for (const Json& item : *v) {
                if (!item.is_object()) return Fail(key, "an array of objects");
                AudioGroupSettings group;
                // A nested reader per element, so that errors name the exact place. For the second
                // group, a bad volume is reported as
                // "ProjectSettings.audio_groups[1].volume_multiplier". Fields missing from an
                // element keep the AudioGroupSettings defaults, not those of the default group at
                // the same index.
                FieldReader inner(item, where_ + "." + key + "[" + std::to_string(index++) + "]");
                inner.Read("isMusicLike", group.isMusicLike);
                inner.Read("isSoloGroup", group.isSoloGroup);
                inner.Read("volume_multiplier", group.volume_multiplier);
                if (!inner.Ok()) {
                    // Copied as it stands, because the inner message already holds the full path;
                    // passing it through Fail() would add a second one.
                    error_ = inner.Error();
                    return;
                }
                groups.push_back(group);
            }
            out = std::move(groups);
        }
    }

private:
    const Json* Find(const char* key) const {
        // After a failure each lookup gives null, which turns the remaining Read calls into
        // no-ops. That lets Parse() list its fields without testing after each one.
        if (!Ok()) return nullptr;
        auto it = object_.find(key);
        // Null here means the key is absent and the default stays. A key stored as JSON null is
        // present, so it goes on to the type check and fails there.
        return it == object_.end() ? nullptr : &*it;
    }
    void Fail(const char* key, const char* expected) {
        if (Ok()) error_ = "\"" + where_ + "." + key + "\" must be " + expected;
    }
    template <DescribedEnum E>
    static bool ToEnum(const Json& v, E& out) {
        if (v.is_string()) {
            // Matches member names without regard to case, so "tween" gives Tween. A number in
            // quotes is treated as a name and does not match by value.
            std::optional<E> parsed = ParseEnum<E>(v.get<std::string>());
            if (!parsed) return false;
            out = *parsed;
            return true;
        }
        long long n = 0;
        if (IntegerValue(v, n)) {
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
            const E value = static_cast<E>(n);
            // The cast may drop high bits when the enumeration's underlying type is narrow.
            // TextFormat is 8 bits wide, so 257 would become 1, JsonSingleRoot; comparing the
            // value with n again refuses it. IsDefined then refuses numbers that fit but name no
            // member, such as 6.
            if (static_cast<long long>(value) != n || !IsDefined(value)) return false;
            out = value;
            return true;
        }
        return false;
    }
    // Either string may be absent, and an empty object is accepted; a string that is present must
    // have the right type.
    static bool ReadPath(const Json& v, PathInfo& out) {
        if (!v.is_object()) return false;
        auto prefix = v.find("prefix");
        auto postfix = v.find("postfix");
        if (prefix != v.end()) {
            if (!prefix->is_string()) return false;
            out.prefix = prefix->get<std::string>();
        }
        if (postfix != v.end()) {
            if (!postfix->is_string()) return false;
            out.postfix = postfix->get<std::string>();
        }
        return true;
    }

    const Json& object_;
    std::string where_;
    std::string error_;
};

}  // namespace

std::string AudioGroupSettings::DefaultName(int index) {
    switch (index) {
        case 0:
            return "FX";
        case 1:
            return "VOICE";
        case 2:
            return "MUSIC";
        default:
            return "Id " + std::to_string(index);
    }
}

std::uint32_t KorviSettingsData::global_assets_version() const {
    if (custom_global_assets_version == PathInfo::kWithoutVersionFolder) return 1;
    if (custom_global_assets_version == 0) return ConstSettings::GetVersionNumber();
    return custom_global_assets_version;
}

std::string KorviSettingsData::global_assets_version_folder() const {
    // The marker must be tested on the field itself: global_assets_version() turns it into a plain
    // 1, which would come out as a folder named "1".
    if (custom_global_assets_version == PathInfo::kWithoutVersionFolder) return {};
    return std::to_string(global_assets_version());
}

bool KorviSettings::Parse(std::string_view text, KorviSettingsData& out, std::string& error) {
    // With exceptions switched off, malformed text gives a discarded value instead of throwing.
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!root.is_object()) {
        error = "the top level must be an object";
        return false;
    }
    KorviSettingsData data;
    FieldReader r(root, "ProjectSettings");
    // The keys are the stored form, spelling included. A key in the file that no line here reads
    // is ignored without an error, so a renamed key quietly falls back to its default. The order
    // of the lines decides which of several problems is reported.
    r.Read("android_policy_url", data.android_policy_url);
    r.Read("ios_policy_url", data.ios_policy_url);
    r.Read("android_terms_url", data.android_terms_url);
    r.Read("ios_terms_url", data.ios_terms_url);
    r.Read("click_btn_sound", data.click_btn_sound);
    r.Read("audio_controller_debug", data.audio_controller_debug);
    r.Read("audio_standard_lang", data.audio_standard_lang);
    r.Read("audio_groups", data.audio_groups);
    r.Read("scene_loader_debug", data.scene_loader_debug);
    r.Read("transition_duration", data.transition_duration);
    r.Read("first_scene_name", data.first_scene_name);
    r.Read("video_player_scene_name", data.video_player_scene_name);
    r.Read("splash_video_path", data.splash_video_path);
    r.Read("transition_method", data.transition_method);
    r.Read("available_languages", data.available_languages);
    r.Read("localized_local_storage", data.localized_local_storage);
    r.Read("locale_text_format", data.locale_text_format);
    r.Read("localized_text_path", data.localized_text_path);
    r.Read("asset_bundle_storage_enabled", data.asset_bundle_storage_enabled);
    r.Read("global_bundle_storage_path", data.global_bundle_storage_path);
    r.Read("custom_global_assets_version", data.custom_global_assets_version);
    r.Read("asset_bundle_request_timeout", data.asset_bundle_request_timeout);
    r.Read("asssetbundle_pathes", data.asssetbundle_pathes);
    r.Read("experimental_logic", data.experimental_logic);
    r.Read("portrait_orientation_only", data.portrait_orientation_only);
    r.Read("static_awake_initialization", data.static_awake_initialization);
    r.Read("resized_capture_hotkey", data.resized_capture_hotkey);
    r.Read("locking_capture_aspects", data.locking_capture_aspects);
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    // Checked after the reader, since the float overload only limits the size, not the sign. Zero
    // is allowed; the negated form would refuse NaN as well.
    if (!(data.transition_duration >= 0.f)) {
        error = "\"ProjectSettings.transition_duration\" must not be negative";
        return false;
    }
    out = std::move(data);
    return true;
}

void KorviSettings::Init() {
    SettingsState& state = g_settings.Get();
    // Set before the work starts, so a settings() call made while loading returns the data held so
    // far instead of entering Init() again. It also means a failed load is not retried on every
    // access.
    state.loaded = true;
    KorviSettingsData data;
    // When the resource is not found, data keeps its defaults and nothing is logged.
    if (auto file = engine::Resources::Find(kResourcePath)) {
        std::optional<std::string> text = engine::Resources::LoadText(kResourcePath);
        std::string error;
        if (!text) {
            engine::Log::Error("KorviSettings: " + file->string() +
                               " could not be read; using the default settings");
        } else if (!Parse(*text, data, error)) {
            engine::Log::Error("KorviSettings: " + file->string() + ": " + error +
                               "; using the default settings");
            data = KorviSettingsData();
        }
    }
    state.data = std::move(data);
    // Reads the stored copy, because the local one has just been moved from. Storing first also
    // means that code run by this call sees the new settings.
    AwakeStatic::SetEnabled(state.data.static_awake_initialization);
}

const KorviSettingsData& KorviSettings::settings() {
    if (!g_settings->loaded) Init();
    return g_settings->data;
}

bool KorviSettings::AllowedAssetBundles() {
    const bool enabled = settings().asset_bundle_storage_enabled;
    if (!EditorBridge::isEditor()) return enabled;
    const EditorKorviSettingsData* editor = EditorKorviSettings::settings();
    // The editor options are tested for null before use. As EditorKorviSettings::settings()
    // returns null, the answer inside an editor is false even when storage is enabled.
    return enabled && editor && editor->allow_asset_bundles_in_editor;
}

}  // namespace Korvi
