#pragma once
// Extension points of the hidden menu: static operations that the framework's modules and the
// application hand to the menu, each of one kind and with a priority. The menu collects them at
// every build and calls them in descending priority (equal priorities in registration order).
//
//   kind       | operation                                   | called
//   BuildInfo  | void(std::string& info)                     | appends lines to the information text
//   Utility    | void(engine::RectTransform& row)            | adds one control to a control row
//   GUILine    | void(engine::RectTransform& lines)          | adds one line (70 units) to the lines
//   GUIBlock   | float(engine::RectTransform& content, float)| builds a block below the content so
//              |                                             | far, returns the new content height
//   OnClosed   | void()                                      | when the menu is closed
//
// Where extensions come from: the framework's own (HiddenMenuExtensions::BuiltIn, the debug
// toggle and the advertising section), the static registrations of the application
// (HiddenMenuExtensionRegistrar, filled before the first world runs), and the ones a world adds
// for itself (Add / Remove). Every call is guarded: a failing extension is logged as
// "Hidden menu attach <kind> extension failed. Target: <owner>.<operation>" with its exception and
// the others still run. An entry whose operation does not fit its kind is logged and skipped.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class RectTransform;
}

namespace Korvi {

enum class HiddenMenuExtension : int { BuildInfo = 0, Utility = 1, GUILine = 2, GUIBlock = 3, OnClosed = 4 };

std::string_view HiddenMenuExtensionName(HiddenMenuExtension kind);

struct HiddenMenuExtensionEntry {
    HiddenMenuExtension type = HiddenMenuExtension::BuildInfo;
    int priority = 0;
    // The full name of the owning type ("Korvi::HiddenMenuAdsExtension") and the operation's name.
    std::string owner;
    std::string operation;
    // The one that fits `type` is set.
    std::function<void(std::string&)> buildInfo;
    std::function<void(engine::RectTransform&)> control;  // Utility and GUILine
    std::function<float(engine::RectTransform&, float)> block;
    std::function<void()> closed;

    static HiddenMenuExtensionEntry BuildInfo(int priority, std::string owner, std::string operation,
                                              std::function<void(std::string&)> fn);
    static HiddenMenuExtensionEntry Utility(int priority, std::string owner, std::string operation,
                                            std::function<void(engine::RectTransform&)> fn);
    static HiddenMenuExtensionEntry GUILine(int priority, std::string owner, std::string operation,
                                            std::function<void(engine::RectTransform&)> fn);
    static HiddenMenuExtensionEntry GUIBlock(int priority, std::string owner, std::string operation,
                                             std::function<float(engine::RectTransform&, float)> fn);
    static HiddenMenuExtensionEntry OnClosed(int priority, std::string owner, std::string operation,
                                             std::function<void()> fn);

    // The operation that `type` needs is set.
    bool Fits() const;
    // "<owner>.<operation>".
    std::string Target() const { return owner + "." + operation; }
};

// A static registration of the application; declare one at namespace scope in a file that is
// linked into the program:
//   static Korvi::HiddenMenuExtensionRegistrar reg(Korvi::HiddenMenuExtensionEntry::Utility(...));
class HiddenMenuExtensionRegistrar {
public:
    explicit HiddenMenuExtensionRegistrar(HiddenMenuExtensionEntry entry);
};

class HiddenMenuExtensions {
public:
    // The framework's own: "Debug Korvi" (Utility, 100), "Enable Music" (Utility, 0, the audio framework's)
    // and the advertising section (HiddenMenuAdsExtension: BuildInfo 100, Utility 0, GUIBlock -100, OnClosed
    // 0).
    static std::vector<HiddenMenuExtensionEntry> BuiltIn();

    // Adds an extension for the current world; returns a token for Remove.
    static int Add(HiddenMenuExtensionEntry entry);
    static bool Remove(int token);
    // Leaves the framework's own out of Collect in the current world (tests of the menu alone).
    static void SetBuiltInEnabled(bool enabled);

    // Every extension, sorted by descending priority; entries that do not fit their kind are
    // logged at exception level and left out.
    static std::vector<HiddenMenuExtensionEntry> Collect();

    // Runs `call` guarded; false (logged as above) when it threw.
    static bool Guard(const HiddenMenuExtensionEntry& entry, const std::function<void()>& call);
};

}  // namespace Korvi
