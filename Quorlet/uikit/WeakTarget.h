#pragma once

#include <memory>

// Weak references to objects that are not necessarily QObjects (delegates,
// action targets). A target carries a liveness token; a QRLWeakRef reads as
// nullptr once the target is gone, so calls to a released delegate are dropped.
class QRLWeakTarget
{
public:
    QRLWeakTarget() : m_token(std::make_shared<char>(0)) {}
    // A copy is a different object: it gets its own token.
    QRLWeakTarget(const QRLWeakTarget &) : m_token(std::make_shared<char>(0)) {}
    QRLWeakTarget &operator=(const QRLWeakTarget &) { return *this; }
    virtual ~QRLWeakTarget() = default;

    std::weak_ptr<const void> weakToken() const { return m_token; }

protected:
    // Lets a target drop every weak reference before its own members go away.
    void invalidateWeakReferences() { m_token = std::make_shared<char>(0); }

private:
    std::shared_ptr<char> m_token;
};

template<class T>
class QRLWeakRef
{
public:
    QRLWeakRef() = default;
    QRLWeakRef(T *target) { reset(target); } // NOLINT: implicit on purpose, like QPointer
    void reset(T *target = nullptr)
    {
        m_target = target;
        m_token = target ? static_cast<const QRLWeakTarget *>(target)->weakToken()
                         : std::weak_ptr<const void>();
    }
    T *get() const { return m_token.expired() ? nullptr : m_target; }
    explicit operator bool() const { return get() != nullptr; }
    T *operator->() const { return get(); }

private:
    T *m_target = nullptr;
    std::weak_ptr<const void> m_token;
};
