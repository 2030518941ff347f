#pragma once
// Per-world state. Everything the design treats as "static" (singleton instances, service
// classes, settings, input) lives in a WorldLocal<T>: one instance per running world, reached
// through the world that is current on this thread. The WorldLocal object itself is only a
// slot number and never changes after static initialisation.

#include <cstddef>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

// Storage of one world's locals. Owned by engine::World; made current on a thread by
// WorldLocalStorage::Scope (engine::WorldScope wraps it).
class WorldLocalStorage {
public:
    WorldLocalStorage() = default;
    WorldLocalStorage(const WorldLocalStorage&) = delete;
    WorldLocalStorage& operator=(const WorldLocalStorage&) = delete;
    // Destroys the locals in reverse order of creation, so that a local created while another
    // was being built (its dependency) outlives it.
    ~WorldLocalStorage() { Clear(); }

    // The storage current on this thread, or null outside any world.
    static WorldLocalStorage* Current();

    // Makes `storage` current for the lifetime of the scope; restores the previous one.
    class Scope {
    public:
        explicit Scope(WorldLocalStorage* storage);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WorldLocalStorage* previous_;
    };

    void* Find(std::size_t slot) const {
        return slot < slots_.size() && slots_[slot] ? slots_[slot]->Get() : nullptr;
    }

    template <class T>
    T& GetOrCreate(std::size_t slot) {
        if (void* found = Find(slot)) return *static_cast<T*>(found);
        auto holder = std::make_unique<Holder<T>>();  // may create other locals (dependencies)
        T* value = &holder->value;
        if (slot >= slots_.size()) slots_.resize(slot + 1);
        slots_[slot] = std::move(holder);
        order_.push_back(slot);
        return *value;
    }

    void Reset(std::size_t slot);
    // Destroys every local, newest first.
    void Clear();

private:
    struct SlotBase {
        virtual ~SlotBase() = default;
        virtual void* Get() = 0;
    };
    template <class T>
    struct Holder final : SlotBase {
        T value{};
        void* Get() override { return &value; }
    };

    std::vector<std::unique_ptr<SlotBase>> slots_;
    std::vector<std::size_t> order_;
};

// Hands out slot numbers; called once per WorldLocal object during static initialisation.
std::size_t NextWorldLocalSlot();

// Aborts with a message naming the type: a WorldLocal was used on a thread that runs no world.
[[noreturn]] void NoCurrentWorld(const char* typeName);

template <class T>
class WorldLocal {
public:
    WorldLocal() : slot_(NextWorldLocalSlot()) {}
    WorldLocal(const WorldLocal&) = delete;
    WorldLocal& operator=(const WorldLocal&) = delete;

    // The current world's instance, default-constructed on first use.
    T& Get() const {
        WorldLocalStorage* storage = WorldLocalStorage::Current();
        if (!storage) NoCurrentWorld(typeid(T).name());
        return storage->GetOrCreate<T>(slot_);
    }
    // The current world's instance if it exists already; null otherwise or outside a world.
    T* TryGet() const {
        WorldLocalStorage* storage = WorldLocalStorage::Current();
        return storage ? static_cast<T*>(storage->Find(slot_)) : nullptr;
    }
    T* operator->() const { return &Get(); }
    T& operator*() const { return Get(); }
    // Destroys the current world's instance; the next Get() makes a fresh one.
    void Reset() const {
        if (WorldLocalStorage* storage = WorldLocalStorage::Current()) storage->Reset(slot_);
    }

private:
    std::size_t slot_;
};

}  // namespace engine
