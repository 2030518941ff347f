/*
 * Gathers the operations that other parts of the program attach to the hidden menu and gives them
 * out as one ordered list. An entry is made by the factory for its kind and arrives in one of
 * three ways: from the built-in list, through a static registrar, or through Add while a world
 * runs. Collect joins the three, drops entries without a matching operation and sorts the rest by
 * priority. Guard then runs a single operation so that its failure is logged and the caller can
 * carry on.
 */
#include "framework/diagnostics/HiddenMenuExtension.h"

#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>
#include <utility>

#include "framework/audio/Common.h"
#include "framework/core/CatchedException.h"
#include "framework/core/KorviDebug.h"
#include "framework/diagnostics/HiddenMenuAdsExtension.h"
#include "framework/ui/CanvasConstructor.h"
#include "platform/engine/scene/StaticRegistry.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {
namespace {

// A local static is created on first use, so registrars in other source files can add entries
// during static initialization, whatever order the files are initialized in.
engine::StaticRegistry<HiddenMenuExtensionEntry>& StaticEntries() {
    static engine::StaticRegistry<HiddenMenuExtensionEntry> registry;
    return registry;
}

// The map is ordered by token, and tokens only count up, so walking it gives the entries in the
// order they were added. Counting starts at 1, and a removed entry's token is not given out again.
struct WorldExtensions {
    std::map<int, HiddenMenuExtensionEntry> added;
    int nextToken = 1;
    bool builtIn = true;
};
engine::WorldLocal<WorldExtensions> gWorld;

// Fills the common part and leaves all operations empty. The factory that calls it sets the one
// that belongs to the kind.
HiddenMenuExtensionEntry Make(HiddenMenuExtension type, int priority, std::string owner,
                              std::string operation) {
    HiddenMenuExtensionEntry e;
    e.type = type;
    e.priority = priority;
    e.owner = std::move(owner);
    e.operation = std::move(operation);
    return e;
}

// The "Debug Korvi" switch: every log channel on, or back to their defaults.
void AddDebugToggleToHiddenMenu(engine::RectTransform& parent) {
    CanvasConstructor::AddToggle(
        parent, std::string(KorviDebugExtensions::kDebugToggleLabel),
        KorviDebugExtensions::DebugToggleState(),
        [](CanvasConstructor::ChangeToggle&, bool on) { KorviDebugExtensions::SetDebugToggle(on); });
}

}  // namespace

std::string_view HiddenMenuExtensionName(HiddenMenuExtension kind) {
    switch (kind) {
        case HiddenMenuExtension::BuildInfo:
            return "BuildInfo";
        case HiddenMenuExtension::Utility:
            return "Utility";
        case HiddenMenuExtension::GUILine:
            return "GUILine";
        case HiddenMenuExtension::GUIBlock:
            return "GUIBlock";
        case HiddenMenuExtension::OnClosed:
            return "OnClosed";
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers that check
    // for it can point out a newly added kind.
    return "Unknown";
}

// This factory and the four below pair a kind with the one member that Fits() looks at for it. A
// new kind needs its factory, its case in Fits() and its name above.
HiddenMenuExtensionEntry HiddenMenuExtensionEntry::BuildInfo(int priority, std::string owner,
                                                             std::string operation,
                                                             std::function<void(std::string&)> fn) {
    HiddenMenuExtensionEntry e =
        Make(HiddenMenuExtension::BuildInfo, priority, std::move(owner), std::move(operation));
    e.buildInfo = std::move(fn);
    return e;
}
HiddenMenuExtensionEntry HiddenMenuExtensionEntry::Utility(int priority, std::string owner,
                                                           std::string operation,
                                                           std::function<void(engine::RectTransform&)> fn) {
    HiddenMenuExtensionEntry e =
        Make(HiddenMenuExtension::Utility, priority, std::move(owner), std::move(operation));
    e.control = std::move(fn);
    return e;
}
// Shares the control member with Utility, as both operations receive just a parent; only the type
// tells them apart.
HiddenMenuExtensionEntry HiddenMenuExtensionEntry::GUILine(int priority, std::string owner,
                                                           std::string operation,
                                                           std::function<void(engine::RectTransform&)> fn) {
    HiddenMenuExtensionEntry e =
        Make(HiddenMenuExtension::GUILine, priority, std::move(owner), std::move(operation));
    e.control = std::move(fn);
    return e;
}
// The operation receives the parent and the content height so far and returns the height after its
// block, as HiddenMenuAdsExtension::OnCreateMenu does.
HiddenMenuExtensionEntry HiddenMenuExtensionEntry::GUIBlock(
    int priority, std::string owner, std::string operation,
    std::function<float(engine::RectTransform&, float)> fn) {
    HiddenMenuExtensionEntry e =
        Make(HiddenMenuExtension::GUIBlock, priority, std::move(owner), std::move(operation));
    e.block = std::move(fn);
    return e;
}
HiddenMenuExtensionEntry HiddenMenuExtensionEntry::OnClosed(int priority, std::string owner,
                                                            std::string operation, std::function<void()> fn) {
    HiddenMenuExtensionEntry e =
        Make(HiddenMenuExtension::OnClosed, priority, std::move(owner), std::move(operation));
    e.closed = std::move(fn);
    return e;
}

// Only the member that matches the type counts. A factory given an empty function makes an entry
// that fails here, and so does an entry whose type was changed afterwards.
bool HiddenMenuExtensionEntry::Fits() const {
    switch (type) {
        case HiddenMenuExtension::BuildInfo:
            return static_cast<bool>(buildInfo);
        case HiddenMenuExtension::Utility:
        case HiddenMenuExtension::GUILine:
            return static_cast<bool>(control);
        case HiddenMenuExtension::GUIBlock:
            return static_cast<bool>(block);
        case HiddenMenuExtension::OnClosed:
            return static_cast<bool>(closed);
    }
    return false;
}

HiddenMenuExtensionRegistrar::HiddenMenuExtensionRegistrar(HiddenMenuExtensionEntry entry) {
    // A late entry is dropped with a log line and no exception, so the registrar's constructor
    // still finishes normally.
    if (!StaticEntries().Add(std::move(entry)))
        engine::Log::Error("Hidden menu extension registered after the first world started; it is ignored");
}

// Makes a fresh list on each call. The order matters for equal priorities: the music toggle and
// the "Debug Ads" toggle are both at 0 and stay in the order they are added here.
std::vector<HiddenMenuExtensionEntry> HiddenMenuExtensions::BuiltIn() {
    std::vector<HiddenMenuExtensionEntry> list;
    list.push_back(HiddenMenuExtensionEntry::Utility(
        100, "Korvi::KorviDebugExtensions", "AddDebugToggleToHiddenMenu", &AddDebugToggleToHiddenMenu));
    list.push_back(HiddenMenuExtensionEntry::Utility(0, "Korvi::Audio::Common", "AddMuteMusicToHiddenMenu",
                                                     &Audio::Common::AddMuteMusicToHiddenMenu));
    for (HiddenMenuExtensionEntry& e : HiddenMenuAdsExtension::Extensions())
        list.push_back(std::move(e));
    return list;
}

// The entry is not checked here. One without a fitting operation is stored, then reported and left
// out each time Collect runs. The token is what Remove needs later.
int HiddenMenuExtensions::Add(HiddenMenuExtensionEntry entry) {
    WorldExtensions& w = gWorld.Get();
    const int token = w.nextToken++;
    w.added.emplace(token, std::move(entry));
    return token;
}

// False for a token that was never given out or whose entry is already gone, so removing twice
// does no harm.
bool HiddenMenuExtensions::Remove(int token) {
    return gWorld.Get().added.erase(token) > 0;
}

// Affects only the entries of BuiltIn(), from the next Collect on. Static and added entries are
// still returned.
void HiddenMenuExtensions::SetBuiltInEnabled(bool enabled) {
    gWorld.Get().builtIn = enabled;
}

std::vector<HiddenMenuExtensionEntry> HiddenMenuExtensions::Collect() {
    std::vector<HiddenMenuExtensionEntry> found;
    WorldExtensions& w = gWorld.Get();
    if (w.builtIn) found = BuiltIn();
    // Entries are copied, so the registry stays complete for later calls.
    for (const HiddenMenuExtensionEntry& e : StaticEntries().Freeze())
        found.push_back(e);
    for (const auto& [token, e] : w.added)
        found.push_back(e);

    std::vector<HiddenMenuExtensionEntry> list;
    list.reserve(found.size());
    for (HiddenMenuExtensionEntry& e : found) {
        if (e.Fits()) {
            list.push_back(std::move(e));
            continue;
        }
        // The exception is made without being thrown, so it can be reported in the usual form
        // while the loop goes on to the next entry.
        KorviDebugExtensions::Exception(
            KorviDebug::Game, "Hidden menu extension skipped",
            std::make_exception_ptr(std::invalid_argument(e.Target() + " has no operation of kind " +
                                                          std::string(HiddenMenuExtensionName(e.type)))));
    }
    // Higher priorities come first, and the stable sort keeps equal ones in the order they were
    // gathered: built-in, static, then added by token. The built-in entries alone, gathered as
    // 100, 0, 0, 100, -100, 0, come out as the debug toggle, the ads information, the music
    // toggle, the ads toggle, the ads close and last the ads block. All kinds share this one list.
    std::stable_sort(list.begin(), list.end(),
                     [](const HiddenMenuExtensionEntry& a, const HiddenMenuExtensionEntry& b) {
                         return a.priority > b.priority;
                     });
    return list;
}

// The entry serves only to name the culprit in the log; the work itself is in call. An empty call
// throws inside the try and is logged like other failures. Whatever the operation had built before
// it threw stays in place, so a caller that gets false must not count on a result.
bool HiddenMenuExtensions::Guard(const HiddenMenuExtensionEntry& entry, const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (...) {
        CatchedException::Log("Hidden menu attach " + std::string(HiddenMenuExtensionName(entry.type)) +
                                  " extension failed. Target: " + entry.Target(),
                              std::current_exception());
        return false;
    }
}

}  // namespace Korvi
