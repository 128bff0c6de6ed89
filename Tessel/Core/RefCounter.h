// Counted handles on shared cache entries.
//
// A CValueHolder is one entry of a cache (a texture, a font); CValueHolderPointer is the
// handle users keep. Every handle made on a holder, and every copy, holds one count on
// it. When the last count goes, the handle gives the holder back to its owner through
// the owner's release callback (the owner decides whether to unload), or deletes the
// holder itself when it has no owner.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Tessel {

class CRefCounter {
public:
    CRefCounter() = default;
    CRefCounter(const CRefCounter&) : m_count(0) {}  // a copy is a new object, uncounted
    CRefCounter& operator=(const CRefCounter&) { return *this; }
    virtual ~CRefCounter() = default;

    // Both return the count after the change.
    int32_t IncrementCount() { return m_count.fetch_add(1) + 1; }
    int32_t DecrementCount() { return m_count.fetch_sub(1) - 1; }
    int32_t GetCount() const { return m_count.load(); }

private:
    std::atomic<int32_t> m_count{0};
};

template <class T>
class CValueHolder : public CRefCounter {
public:
    explicit CValueHolder(const T& value) : m_value(value) {}
    // The value is not freed here: its cache frees it.
    ~CValueHolder() override = default;

    const T& GetValue() const { return m_value; }

private:
    T m_value;
};

template <class T, class Owner>
class CValueHolderPointer {
public:
    typedef CValueHolder<T> Holder;
    typedef void (Owner::*ReleaseCallback)(Holder*);

    CValueHolderPointer() = default;
    // Made by the owner on one of its entries; adds a count.
    CValueHolderPointer(Owner* owner, Holder* holder, ReleaseCallback callback)
        : m_holder(holder), m_owner(owner), m_callback(callback) {
        AddRef();
    }
    CValueHolderPointer(const CValueHolderPointer& other) {
        std::lock_guard<std::mutex> lock(other.m_lock);
        m_holder = other.m_holder;
        m_owner = other.m_owner;
        m_callback = other.m_callback;
        if (m_holder) m_holder->IncrementCount();
    }
    // Takes the new count before giving up the old one, so assigning a handle to
    // itself, or to another handle of the same entry, never lets the count touch 0.
    CValueHolderPointer& operator=(const CValueHolderPointer& other) {
        Holder* holder;
        Owner* owner;
        ReleaseCallback callback;
        {
            std::lock_guard<std::mutex> lock(other.m_lock);
            holder = other.m_holder;
            owner = other.m_owner;
            callback = other.m_callback;
            if (holder) holder->IncrementCount();
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            std::swap(holder, m_holder);
            std::swap(owner, m_owner);
            std::swap(callback, m_callback);
        }
        Drop(holder, owner, callback);
        return *this;
    }
    virtual ~CValueHolderPointer() { Release(); }

    void AddRef() {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_holder) m_holder->IncrementCount();
    }
    // Gives back this handle's count; the handle is empty afterwards.
    void Release() {
        Holder* holder;
        Owner* owner;
        ReleaseCallback callback;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            holder = m_holder;
            owner = m_owner;
            callback = m_callback;
            m_holder = nullptr;
            m_owner = nullptr;
            m_callback = nullptr;
        }
        Drop(holder, owner, callback);
    }
    // The held value, or a zero value for an empty handle.
    T Get() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_holder ? m_holder->GetValue() : T();
    }
    bool IsValid() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_holder != nullptr;
    }

private:
    static void Drop(Holder* holder, Owner* owner, ReleaseCallback callback) {
        if (!holder || holder->DecrementCount() != 0) return;
        if (owner && callback) (owner->*callback)(holder);
        else delete holder;
    }

    Holder* m_holder = nullptr;
    Owner* m_owner = nullptr;
    ReleaseCallback m_callback = nullptr;
    mutable std::mutex m_lock;
};

}  // namespace Tessel
