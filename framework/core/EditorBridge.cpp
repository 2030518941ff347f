/*
 * Answers editor queries from the running application's own facts; the platform passed to
 * GetApplicationBundle does not affect the identifier returned.
 */
#include "framework/core/EditorBridge.h"

#include "platform/engine/system/Platform.h"

namespace Korvi {

bool EditorBridge::isEditor() {
    return engine::Application::IsEditor();
}

engine::RuntimePlatform EditorBridge::GetTargetPlatform() {
    return engine::Application::GetPlatform();
}

std::string EditorBridge::GetApplicationBundle(engine::RuntimePlatform /*platform*/) {
    return engine::Application::Identifier();
}

}  // namespace Korvi
