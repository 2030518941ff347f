/*
 * Builds the hidden menu's page in steps spread over frames, and leaves it by loading the scene it
 * came from. Open creates the page object and starts the build routine, which makes the scrolling
 * container, collects the extensions and then stacks text, control lines and blocks downwards. The
 * height reached so far, counted from the top of the content, links these steps: a step places its
 * part at that height and the routine moves it on. The collected extension list is shared by the
 * later build steps and by CloseWindow.
 */
#include "framework/diagnostics/HiddenWindow.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "framework/core/CatchedException.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/ServiceContainer.h"
#include "framework/diagnostics/HiddenInformation.h"
#include "framework/diagnostics/TestHelper.h"
#include "framework/services/InAppReview.h"
#include "framework/ui/CanvasConstructor.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Scrollbar.h"
#include "platform/engine/ui/Text.h"

namespace Korvi {
namespace {

// The name this build gives its engine in the information text.
constexpr std::string_view kEngineName = "Sandbox engine";
constexpr std::string_view kEngineVersion = "1.0";

constexpr float kInitialContentHeight = 1000.f;
// Gap in canvas units between the safe area's top offset and the information text.
constexpr float kTopMargin = 5.f;
constexpr int kInfoLargestFont = 30;
const engine::Color kBackground{0.f, 0.208f, 0.208f, 1.f};
const engine::Color kScrollColor{1.f, 1.f, 1.f, 0.7f};
const engine::Color kHandleColor{0.63f, 1.f, 0.63f, 1.f};
const engine::Color kLoadingShade{0.6f, 0.6f, 0.6f, 0.7f};
const engine::Color kProgressColor{0.3f, 1.f, 0.3f, 1.f};
constexpr float kProgressHeight = 70.f;
constexpr float kProgressLeft = 0.1f;

engine::RectTransform& Child(const std::string& name, engine::RectTransform& parent) {
    engine::RectTransform* rect = nullptr;
    CanvasConstructor::AddObject(name, parent, rect);
    return *rect;
}

// Sets the minimum as well as the preferred height, so a layout group that runs short of room does
// not squeeze the element below it. An existing LayoutElement is reused, because a second one
// would compete with it.
void FixHeight(engine::RectTransform& rect, float height) {
    engine::GameObject& o = rect.gameObject();
    auto* element = o.GetComponent<engine::LayoutElement>();
    if (!element) element = &o.AddComponent<engine::LayoutElement>();
    element->preferredHeight = height;
    element->minHeight = height;
}

engine::RectTransform& NewRow(engine::RectTransform& lines) {
    engine::RectTransform& row =
        engine::RectTransform::Ensure(CanvasConstructor::AddHorizontal(lines).gameObject());
    FixHeight(row, HiddenWindow::singleControllLineHeight);
    return row;
}

}  // namespace

HiddenWindow& HiddenWindow::Open(const std::string& backToSceneName) {
    return Open(backToSceneName, CanvasConstructor::CreateSimpleCanvas());
}

HiddenWindow& HiddenWindow::Open(const std::string& back, engine::RectTransform& parent) {
    // The page is returned before it has any content: Built() stays false until the routine's last
    // step. The scene name and the top offset are set before the routine starts, since the build
    // reads the offset in its first working step.
    CanvasConstructor page(std::string(kName), parent);
    auto& window = page.baseObject()->AddComponent<HiddenWindow>();
    window.backToSceneName = back;
    const float screenHeight = static_cast<float>(engine::Screen::Height());
    float canvasHeight = parent.GetRect().height;
    // A parent without a height yet would turn the offset into zero, so the reference height
    // stands in for it.
    if (canvasHeight <= 0.f) canvasHeight = CanvasConstructor::kSimpleCanvasReference;
    // Converts the safe area's offset from screen pixels to canvas units. With a canvas 1000 high,
    // a screen of 2000 pixels and an offset of 100 pixels, the result is 50.
    window.safeAreaTopOffset =
        screenHeight > 0.f ? canvasHeight * (engine::Screen::SafeArea().y / screenHeight) : 0.f;
    window.StartRoutine(window.BuildRoutine());
    return window;
}

engine::Routine HiddenWindow::BuildRoutine() {
    // The yields between the steps let a frame pass, so the progress bar can be seen moving and
    // the work does not fall into one frame.
    co_yield engine::Wait::NextFrame();
    height_ = safeAreaTopOffset + kTopMargin;
    BuildMainContainer();
    co_yield engine::Wait::NextFrame();
    // Collected once and kept, so the text, the controls, the blocks and the closing calls work
    // from the same entries in the same order. Closing the page before this point finds the list
    // empty and runs no OnClosed extension.
    extensions = HiddenMenuExtensions::Collect();
    SetProgress(0.4f);
    co_yield engine::Wait::NextFrame();
    height_ += BuildInformation(height_);
    SetContentHeight(height_);
    SetProgress(0.5f);
    co_yield engine::Wait::NextFrame();
    // This step returns the height it adds, as BuildInformation does, whereas BuildBlocks returns
    // the new total and is therefore assigned. Mixing the two up would count the earlier content
    // twice or lose it.
    height_ += BuildControlLines(height_);
    SetContentHeight(height_);
    SetProgress(0.7f);
    co_yield engine::Wait::NextFrame();
    height_ = BuildBlocks(height_);
    SetContentHeight(height_);
    if (engine::RectTransform* progress = loadProgressRect.Get()) {
        // The bar is a child of the shade, so destroying the shade removes both. Without a parent
        // only the bar itself is destroyed.
        engine::Transform* shade = progress->transform().Parent();
        engine::Destroy(shade ? &shade->gameObject() : &progress->gameObject());
    }
    loadProgressRect = nullptr;
    built_ = true;
}

void HiddenWindow::BuildMainContainer() {
    engine::RectTransform& base = engine::RectTransform::Ensure(gameObject());
    auto& background = gameObject().AddComponent<engine::Image>();
    background.color = kBackground;

    engine::RectTransform* view = nullptr;
    engine::RectTransform& content = CanvasConstructor::AddRectView(base, kInitialContentHeight, view);
    // The view is anchored to the safe area's horizontal span as fractions of the screen width: on
    // a screen 1000 wide, a safe area from 50 to 950 gives anchors 0.05 and 0.95. A screen width
    // of zero falls back to the full span instead of dividing by it.
    const float width = static_cast<float>(engine::Screen::Width());
    const engine::ScreenRect safe = engine::Screen::SafeArea();
    const float left = width > 0.f ? safe.x / width : 0.f;
    const float right = width > 0.f ? safe.XMax() / width : 1.f;
    view->SetAnchors({left, 0.f}, {right, 1.f});
    view->SetSizeDelta({0.f, 0.f});
    view->SetAnchoredPosition({0.f, 0.f});
    // Narrowing the content by the scrollbar's 25 units and moving it left by half of that, 12.5,
    // frees the strip on the right for the bar. SetContentHeight has to repeat the same negative
    // width, or the content would slide under the bar.
    content.SetAnchoredPosition({-rightScrollOffset / 2.f, 0.f});
    content.SetSizeDelta({-rightScrollOffset, kInitialContentHeight});
    mainContentTran = &content;
    auto* scroll = view->gameObject().GetComponent<engine::ScrollRect>();
    mainScrollRect = scroll;

    engine::RectTransform& bar = Child("Scroll", *view);
    bar.SetAnchors({1.f, 0.f}, {1.f, 1.f});
    bar.SetPivot({1.f, 0.5f});
    bar.SetSizeDelta({rightScrollOffset, 0.f});
    bar.SetAnchoredPosition({0.f, 0.f});
    auto& barImage = bar.gameObject().AddComponent<engine::Image>();
    barImage.color = kScrollColor;
    engine::RectTransform& handle = Child("Handle", bar);
    CanvasConstructor::Stretch(handle);
    handle.gameObject().AddComponent<engine::Image>().color = kHandleColor;
    auto& scrollbar = bar.gameObject().AddComponent<engine::Scrollbar>();
    scrollbar.direction = engine::Scrollbar::Direction::BottomToTop;
    scrollbar.handleRect = &handle;
    // The scroll view and its bar are linked only if the view carries a ScrollRect; otherwise the
    // bar stays unconnected.
    if (scroll) {
        scroll->verticalScrollbar = &scrollbar;
        scroll->verticalScrollbarVisibility = engine::ScrollRect::ScrollbarVisibility::AutoHide;
    }

    engine::RectTransform& shade = Child("Loading", base);
    CanvasConstructor::Stretch(shade);
    shade.gameObject().AddComponent<engine::Image>().color = kLoadingShade;
    engine::RectTransform& progress = Child("Progress", shade);
    // The bar starts between 0.1 and 0.2 of the shade's width. SetProgress moves only the right
    // anchor, so a value of 0.4 shows a bar from 0.1 to 0.4.
    progress.SetAnchors({kProgressLeft, 0.5f}, {0.2f, 0.5f});
    progress.SetSizeDelta({0.f, kProgressHeight});
    progress.SetAnchoredPosition({0.f, 0.f});
    progress.gameObject().AddComponent<engine::Image>().color = kProgressColor;
    loadProgressRect = &progress;
}

void HiddenWindow::SetProgress(float right) {
    // Does nothing before the container exists and after the shade has gone, because the reference
    // is then null.
    if (engine::RectTransform* progress = loadProgressRect.Get()) progress->SetAnchorMax({right, 0.5f});
}

void HiddenWindow::SetContentHeight(float h) {
    if (engine::RectTransform* content = mainContentTran.Get())
        content->SetSizeDelta({-rightScrollOffset, h});
}

std::string HiddenWindow::ComposeBuildInfo() {
    std::string s;
    s += engine::Application::Identifier() + ": <b>" + engine::Application::Version() + "</b>\n";
    s += std::string(kEngineName) + ": <b>" + std::string(kEngineVersion) + "</b> Prototype: <b>" +
         std::string(kPrototypeVersion) + "</b>\nCore: ";
    s += std::to_string(engine::SystemInfo::ProcessorCount()) + "x" +
         std::to_string(engine::SystemInfo::ProcessorFrequency()) + "hz " +
         engine::SystemInfo::OperatingSystem();
    s += " RAM: " + std::to_string(engine::SystemInfo::SystemMemorySize());
    s += " GPU: " + std::to_string(engine::SystemInfo::GraphicsMemorySize()) + "\n";
    return s;
}

int HiddenWindow::FinishInfoText(std::string& text) {
    // Text pieces end with a line feed, and the last one would otherwise count as an empty line.
    // "a\nb\n" becomes "a\nb" and gives 2; an empty text gives 1.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

float HiddenWindow::BuildInformation(float h) {
    // Extensions append to this same string in list order, after the build and device lines. One
    // that throws may leave the part it had already appended.
    std::string info = ComposeBuildInfo();
    for (const HiddenMenuExtensionEntry& e : extensions) {
        if (e.type != HiddenMenuExtension::BuildInfo) continue;
        HiddenMenuExtensions::Guard(e, [&] { e.buildInfo(info); });
    }
    // The box is sized from the line feeds alone, so three lines give 90 units. A line too long
    // for the width does not add height; best fit shrinks the font instead.
    const float height = static_cast<float>(FinishInfoText(info)) * kInfoLineHeight;
    engine::RectTransform* content = mainContentTran.Get();
    if (!content) return height;
    // Heights are counted downwards but the y axis points up, hence the negative offset from the
    // top anchor.
    engine::Text& text =
        CanvasConstructor::AddText(*content, {0.f, 1.f, 1.f, 1.f}, {0.f, -h, 0.f, height}, 0.5f, 1.f);
    text.SetText(info);
    text.color = engine::Color::White();
    text.effect = engine::TextEffect::Outline;
    text.effectColor = engine::Color::Black();
    text.alignment = engine::TextAnchor::UpperCenter;
    text.supportRichText = true;
    text.resizeTextForBestFit = true;
    text.resizeTextMaxSize = kInfoLargestFont;
    return height;
}

int HiddenWindow::UtilitiesPerRow() {
    // A square screen counts as portrait, since the width must be strictly larger.
    return engine::Screen::Width() > engine::Screen::Height() ? kUtilitiesPerRowLandscape
                                                              : kUtilitiesPerRowPortrait;
}

float HiddenWindow::BuildControlLines(float h) {
    engine::RectTransform* content = mainContentTran.Get();
    if (!content) return 0.f;
    engine::RectTransform& lines =
        engine::RectTransform::Ensure(CanvasConstructor::AddVertical(*content).gameObject());
    // With pivot and anchors at the top, the column hangs from height h and grows downwards when
    // its size is set at the end.
    lines.SetPivot({0.f, 1.f});
    lines.SetAnchors({0.f, 1.f}, {1.f, 1.f});
    lines.SetAnchoredPosition({0.f, -h});
    auto* column = lines.gameObject().GetComponent<engine::VerticalLayoutGroup>();
    if (column) {
        // The group applies the rows' own fixed heights and does not stretch them over spare room,
        // which keeps the 70 units per line that the height sum relies on.
        column->childControlHeight = true;
        column->childForceExpandHeight = false;
    }

    engine::RectTransform& first = NewRow(lines);
    // The buttons hold a Ref instead of the raw pointer, so a click that arrives after the window
    // is destroyed finds null and does nothing.
    engine::Ref<HiddenWindow> self(this);
    CanvasConstructor::AddButton(first, "Rate app", [self] {
        if (HiddenWindow* w = self.Get()) w->OpenRateAppURL();
    });
    CanvasConstructor::AddToggle(first, "Test Helper", TestHelper::Find() != nullptr,
                                 [](CanvasConstructor::ChangeToggle&, bool on) { ToggleTestHelper(on); });
    CanvasConstructor::AddButton(first, "Clear data", [] { engine::Settings::Store().DeleteAll(); });
    CanvasConstructor::AddButton(first, "Close", [self] {
        if (HiddenWindow* w = self.Get()) w->CloseWindow();
    });
    float height = singleControllLineHeight;

    // The first row is made only when a Utility extension exists. In landscape nine of them fill
    // one row of seven and a second with two, so with the fixed row the height reaches 210.
    const int perRow = UtilitiesPerRow();
    engine::RectTransform* row = nullptr;
    int inRow = 0;
    for (const HiddenMenuExtensionEntry& e : extensions) {
        if (e.type != HiddenMenuExtension::Utility) continue;
        if (!row || inRow == perRow) {
            row = &NewRow(lines);
            inRow = 0;
            height += singleControllLineHeight;
        }
        engine::RectTransform& current = *row;
        // Only controls that were added without an exception are counted, so a failing extension
        // does not use up a place in the row.
        if (HiddenMenuExtensions::Guard(e, [&] { e.control(current); })) ++inRow;
    }

    // Works on a copy of the subscriber list, so a subscriber may change the subscriptions while
    // it runs. These are plain callbacks without an extension entry, so Guard cannot serve them
    // and the exception is caught and logged here. A line that throws adds no height.
    for (const auto& subscriber : HiddenInformation::onCreateGUI().CopyToList()) {
        try {
            subscriber(lines);
            height += singleControllLineHeight;
        } catch (...) {
            KorviDebugExtensions::Exception(KorviDebug::Game, "Hidden menu onCreateGUI",
                                            std::current_exception());
        }
    }

    for (const HiddenMenuExtensionEntry& e : extensions) {
        if (e.type != HiddenMenuExtension::GUILine) continue;
        if (HiddenMenuExtensions::Guard(e, [&] { e.control(lines); })) height += singleControllLineHeight;
    }

    lines.SetSizeDelta({0.f, height});
    return height;
}

float HiddenWindow::BuildBlocks(float h) {
    engine::RectTransform* content = mainContentTran.Get();
    if (!content) return h;
    for (const HiddenMenuExtensionEntry& e : extensions) {
        if (e.type != HiddenMenuExtension::GUIBlock) continue;
        // The result goes through a local, so h moves on only when the block returned normally.
        // After a block started at 400 returns 650 the next starts at 650; if it throws, the next
        // starts at 400 again.
        float next = h;
        if (HiddenMenuExtensions::Guard(e, [&] { next = e.block(*content, h); })) h = next;
    }
    return h;
}

void HiddenWindow::OpenRateAppURL() {
    InAppReview::Launch();
}

void HiddenWindow::ToggleTestHelper(bool enabled) {
    TestHelper* existing = TestHelper::Find();
    if (enabled) {
        // Adding is skipped when a helper is already on the host, so switching on twice does not
        // create a second overlay.
        if (!existing) ServiceContainer::AddComponent<TestHelper>();
        return;
    }
    if (existing) engine::Destroy(existing);
}

void HiddenWindow::CloseWindow() {
    if (closing_) return;
    // Set before the extensions run, so an OnClosed operation that calls CloseWindow again returns
    // at once instead of recursing.
    closing_ = true;
    for (const HiddenMenuExtensionEntry& e : extensions) {
        if (e.type != HiddenMenuExtension::OnClosed) continue;
        HiddenMenuExtensions::Guard(e, [&] { e.closed(); });
    }
    auto load = engine::SceneManager::LoadSceneAsync(backToSceneName);
    if (!load) {
        KorviDebugExtensions::Error(KorviDebug::Game,
                                    "Hidden menu: no scene \"" + backToSceneName + "\" to return to");
        // The page stays open when the scene cannot be loaded, and clearing the flag keeps the
        // Close button usable.
        closing_ = false;
        return;
    }
    // Captures nothing from the window, which may no longer exist when the load completes.
    load->OnCompleted([](engine::AsyncOperation&) { CanvasConstructor::CreateEventSystemIfNotExist(); });
}

}  // namespace Korvi
