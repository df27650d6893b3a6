// The base of everything that can be destroyed, and Ref<T>: the weak handle that reads as
// null once its target is gone. Game code keeps Refs, never raw pointers across frames.
#pragma once
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

struct LiveCell {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const std::string& name() const = 0;
    int GetInstanceID() const { return id_; }
    // False from the moment the engine carries out its destruction.
    bool alive() const { return cell_->alive; }
    const std::shared_ptr<LiveCell>& cell() const { return cell_; }

private:
    friend class Engine;
    int id_;
    std::shared_ptr<LiveCell> cell_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) cell_ = static_cast<const Object*>(p)->cell();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return cell_ && cell_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }
    // The pointer as stored, dead or alive; for identity comparisons only.
    T* raw() const { return ptr_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LiveCell> cell_;
};

// An Object pointer reads as "live" only when non-null and not yet destroyed.
inline bool IsAlive(const Object* o) { return o && o->alive(); }

}  // namespace engine
