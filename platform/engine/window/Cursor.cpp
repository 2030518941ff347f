/*
 * Holds the wanted lock mode and visibility per world. Setters create the state on first use;
 * getters don't, and answer unlocked and visible while there is none.
 */
#include "platform/engine/window/Cursor.h"

#include "platform/engine/system/WorldLocal.h"

namespace engine {
namespace {
// The getters repeat these defaults, so change both together.
struct CursorState {
    CursorLockMode lock = CursorLockMode::None;
    bool visible = true;
};
WorldLocal<CursorState> g_cursor;
}  // namespace

CursorLockMode Cursor::LockState() {
    const CursorState* s = g_cursor.TryGet();
    return s ? s->lock : CursorLockMode::None;
}
void Cursor::SetLockState(CursorLockMode mode) {
    g_cursor.Get().lock = mode;
}
bool Cursor::Visible() {
    const CursorState* s = g_cursor.TryGet();
    return s ? s->visible : true;
}
void Cursor::SetVisible(bool visible) {
    g_cursor.Get().visible = visible;
}

}  // namespace engine
