/*
 * Keeps one settings record per world and hands out a mutable reference to it.
 */
#include "framework/diagnostics/HiddenMenuSettings.h"

#include "platform/engine/system/WorldLocal.h"

namespace Korvi {
namespace {
engine::WorldLocal<HiddenMenuSettingsData> gSettings;
}

HiddenMenuSettingsData& HiddenMenuSettings::Current() {
    return gSettings.Get();
}

}  // namespace Korvi
