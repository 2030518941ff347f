#pragma once
// BufferManager: a per-world scratch table from any key to any value, for handing a value from one
// scene to the next. The table is dropped when it becomes empty.

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Korvi {

class BufferManager {
public:
    static void SetVar(std::string_view key, std::any value);
    // The value when present and of type T, else `defVar`.
    template <class T>
    static T GetVar(std::string_view key, T defVar = T{}) {
        const std::any* value = Find(key);
        if (!value) return defVar;
        if (const T* typed = std::any_cast<T>(value)) return *typed;
        return defVar;
    }
    static void RemoveVar(std::string_view key);
    // Whether the table currently exists (it does from the first SetVar until it empties).
    static bool HasTable();

private:
    static const std::any* Find(std::string_view key);
};

}  // namespace Korvi
