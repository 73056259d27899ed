#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// An ordered list that several threads may read and change at once. Each
// operation holds the lock for exactly its own length and copies its result
// out before letting go, so no reference into the storage outlives the lock.
// Copies of a value share its lock (the elements are copied); every newly
// built list (empty, from elements, filter and range results, concatenations)
// gets a lock of its own. The lock is not re-entrant: a predicate or function
// given to an operation must not call back into the same list or a copy.
template<class T>
class AtomicArray
{
public:
    AtomicArray() = default;
    AtomicArray(std::initializer_list<T> elements) : m_array(elements) {}
    explicit AtomicArray(std::vector<T> elements) : m_array(std::move(elements)) {}
    AtomicArray(std::size_t count, const T &value) : m_array(count, value) {}
    template<class It>
    AtomicArray(It first, It last) : m_array(first, last)
    {
    }

    // A copy takes the elements under the source's lock and shares that lock.
    AtomicArray(const AtomicArray &other) : m_lock(other.m_lock), m_array(other.array()) {}
    AtomicArray &operator=(const AtomicArray &other)
    {
        if (this != &other) {
            std::vector<T> copy = other.array();
            m_lock = other.m_lock;
            locked([&](std::vector<T> &a) { a = std::move(copy); });
        }
        return *this;
    }
    // A move keeps sharing locks as a copy does; the source stays usable.
    AtomicArray(AtomicArray &&other) noexcept : m_lock(other.m_lock)
    {
        std::lock_guard<std::mutex> guard(*other.m_lock);
        m_array.swap(other.m_array);
    }
    AtomicArray &operator=(AtomicArray &&other) { return *this = static_cast<const AtomicArray &>(other); }

    // Adding
    void append(const T &element)
    {
        locked([&](std::vector<T> &a) { a.push_back(element); });
    }
    template<class Seq>
    void appendContentsOf(const Seq &elements)
    {
        locked([&](std::vector<T> &a) { a.insert(a.end(), std::begin(elements), std::end(elements)); });
    }
    template<class Seq>
    AtomicArray &operator+=(const Seq &elements)
    {
        appendContentsOf(elements);
        return *this;
    }
    void insert(const T &element, std::size_t at)
    {
        locked([&](std::vector<T> &a) { a.insert(a.begin() + std::ptrdiff_t(at), element); });
    }
    template<class Seq>
    void insertContentsOf(const Seq &elements, std::size_t at)
    {
        locked([&](std::vector<T> &a) { a.insert(a.begin() + std::ptrdiff_t(at), std::begin(elements), std::end(elements)); });
    }

    // Removing
    T removeAt(std::size_t at)
    {
        return locked([&](std::vector<T> &a) {
            T e = std::move(a[at]);
            a.erase(a.begin() + std::ptrdiff_t(at));
            return e;
        });
    }
    // Positions [from, to).
    void removeSubrange(std::size_t from, std::size_t to)
    {
        locked([&](std::vector<T> &a) { a.erase(a.begin() + std::ptrdiff_t(from), a.begin() + std::ptrdiff_t(to)); });
    }
    template<class Seq>
    void replaceSubrange(std::size_t from, std::size_t to, const Seq &elements)
    {
        locked([&](std::vector<T> &a) {
            auto at = a.erase(a.begin() + std::ptrdiff_t(from), a.begin() + std::ptrdiff_t(to));
            a.insert(at, std::begin(elements), std::end(elements));
        });
    }
    void reserveCapacity(std::size_t n)
    {
        locked([&](std::vector<T> &a) { a.reserve(n); });
    }
    T removeFirst()
    {
        return removeAt(0);
    }
    void removeFirst(std::size_t k)
    {
        removeSubrange(0, k);
    }
    T removeLast()
    {
        return locked([&](std::vector<T> &a) {
            T e = std::move(a.back());
            a.pop_back();
            return e;
        });
    }
    void removeLast(std::size_t k)
    {
        locked([&](std::vector<T> &a) { a.erase(a.end() - std::ptrdiff_t(k), a.end()); });
    }
    std::optional<T> popLast()
    {
        return locked([&](std::vector<T> &a) -> std::optional<T> {
            if (a.empty())
                return std::nullopt;
            T e = std::move(a.back());
            a.pop_back();
            return e;
        });
    }
    // Drops the storage too.
    void removeAll()
    {
        locked([&](std::vector<T> &a) { std::vector<T>().swap(a); });
    }
    template<class Pred>
    void removeAllWhere(Pred pred)
    {
        locked([&](std::vector<T> &a) { a.erase(std::remove_if(a.begin(), a.end(), pred), a.end()); });
    }
    template<class Pred>
    void removeFirstWhere(Pred pred)
    {
        locked([&](std::vector<T> &a) {
            auto it = std::find_if(a.begin(), a.end(), pred);
            if (it != a.end())
                a.erase(it);
        });
    }

    // The whole list
    void set(std::vector<T> elements)
    {
        locked([&](std::vector<T> &a) { a = std::move(elements); });
    }
    void modify(const std::function<std::vector<T>(const std::vector<T> &)> &transform)
    {
        locked([&](std::vector<T> &a) { a = transform(a); });
    }
    void read(const std::function<void(const std::vector<T> &)> &reader) const
    {
        locked([&](const std::vector<T> &a) { reader(a); });
    }
    std::vector<T> array() const
    {
        return locked([](const std::vector<T> &a) { return a; });
    }

    // Elements
    T at(std::size_t i) const
    {
        return locked([&](const std::vector<T> &a) { return a[i]; });
    }
    void setAt(std::size_t i, const T &element)
    {
        locked([&](std::vector<T> &a) { a.at(i) = element; });
    }
    // Positions [from, to), in a new list with a lock of its own.
    AtomicArray subrange(std::size_t from, std::size_t to) const
    {
        return AtomicArray(locked([&](const std::vector<T> &a) {
            return std::vector<T>(a.begin() + std::ptrdiff_t(from), a.begin() + std::ptrdiff_t(to));
        }));
    }
    std::size_t count() const
    {
        return locked([](const std::vector<T> &a) { return a.size(); });
    }
    bool isEmpty() const
    {
        return locked([](const std::vector<T> &a) { return a.empty(); });
    }
    bool contains(const T &element) const
    {
        return locked([&](const std::vector<T> &a) { return std::find(a.begin(), a.end(), element) != a.end(); });
    }
    template<class Pred>
    bool containsWhere(Pred pred) const
    {
        return locked([&](const std::vector<T> &a) { return std::any_of(a.begin(), a.end(), pred); });
    }
    std::optional<std::size_t> firstIndexOf(const T &element) const
    {
        return locked([&](const std::vector<T> &a) -> std::optional<std::size_t> {
            auto it = std::find(a.begin(), a.end(), element);
            return it == a.end() ? std::nullopt : std::optional<std::size_t>(std::size_t(it - a.begin()));
        });
    }
    std::optional<std::size_t> lastIndexOf(const T &element) const
    {
        return locked([&](const std::vector<T> &a) -> std::optional<std::size_t> {
            auto it = std::find(a.rbegin(), a.rend(), element);
            return it == a.rend() ? std::nullopt : std::optional<std::size_t>(std::size_t(a.rend() - it - 1));
        });
    }
    template<class Seq>
    bool startsWith(const Seq &prefix) const
    {
        return locked([&](const std::vector<T> &a) {
            auto p = std::begin(prefix);
            auto it = a.begin();
            for (; p != std::end(prefix); ++p, ++it)
                if (it == a.end() || !(*it == *p))
                    return false;
            return true;
        });
    }
    template<class Seq>
    bool elementsEqual(const Seq &other) const
    {
        return locked([&](const std::vector<T> &a) {
            return std::equal(a.begin(), a.end(), std::begin(other), std::end(other));
        });
    }
    std::vector<std::vector<T>> split(const T &separator, std::size_t maxSplits = std::size_t(-1),
                                      bool omittingEmptySubsequences = true) const
    {
        return locked([&](const std::vector<T> &a) {
            std::vector<std::vector<T>> parts;
            std::vector<T> part;
            std::size_t splits = 0;
            for (const T &e : a) {
                if (splits < maxSplits && e == separator) {
                    if (!part.empty() || !omittingEmptySubsequences) {
                        parts.push_back(std::move(part));
                        ++splits;
                    }
                    part.clear();
                } else {
                    part.push_back(e);
                }
            }
            if (!part.empty() || !omittingEmptySubsequences)
                parts.push_back(std::move(part));
            return parts;
        });
    }
    template<class Pred>
    AtomicArray filter(Pred pred) const
    {
        return AtomicArray(locked([&](const std::vector<T> &a) {
            std::vector<T> out;
            std::copy_if(a.begin(), a.end(), std::back_inserter(out), pred);
            return out;
        }));
    }
    template<class Fn>
    void forEach(Fn fn) const
    {
        locked([&](const std::vector<T> &a) {
            for (const T &e : a)
                fn(e);
        });
    }
    // "[1, 2, 3]"
    std::string description() const
    {
        return locked([](const std::vector<T> &a) {
            std::ostringstream out;
            out << '[';
            for (std::size_t i = 0; i < a.size(); ++i)
                out << (i ? ", " : "") << a[i];
            out << ']';
            return out.str();
        });
    }

    // Each side is copied under its own lock and compared with none held, so
    // a == b and b == a on two threads cannot wait for each other, and a
    // value compared with its own copy does not wait twice on one lock.
    friend bool operator==(const AtomicArray &l, const AtomicArray &r)
    {
        if (&l == &r)
            return true;
        const std::vector<T> left = l.array();
        const std::vector<T> right = r.array();
        return left == right;
    }
    friend bool operator!=(const AtomicArray &l, const AtomicArray &r) { return !(l == r); }

    friend AtomicArray operator+(const AtomicArray &l, const AtomicArray &r)
    {
        std::vector<T> joined = l.array();
        const std::vector<T> right = r.array();
        joined.insert(joined.end(), right.begin(), right.end());
        return AtomicArray(std::move(joined));
    }
    friend AtomicArray operator+(const AtomicArray &l, const std::vector<T> &r)
    {
        std::vector<T> joined = l.array();
        joined.insert(joined.end(), r.begin(), r.end());
        return AtomicArray(std::move(joined));
    }
    friend AtomicArray operator+(const std::vector<T> &l, const AtomicArray &r)
    {
        std::vector<T> joined = l;
        const std::vector<T> right = r.array();
        joined.insert(joined.end(), right.begin(), right.end());
        return AtomicArray(std::move(joined));
    }

    // Positions read the value's own list without the lock.
    std::size_t startIndex() const { return 0; }
    std::size_t endIndex() const { return m_array.size(); }

    // Iterates over its own copy of the value (taken at begin()); each step
    // reads through the locked element read.
    class const_iterator
    {
    public:
        const_iterator(std::shared_ptr<const AtomicArray> owner, std::size_t at) : m_owner(std::move(owner)), m_at(at) {}
        T operator*() const { return m_owner->at(m_at); }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator!=(const const_iterator &o) const { return m_at != o.m_at; }
        bool operator==(const const_iterator &o) const { return m_at == o.m_at; }

    private:
        std::shared_ptr<const AtomicArray> m_owner;
        std::size_t m_at;
    };
    // A range-for over the list: one copy for the whole loop.
    struct Snapshot
    {
        std::shared_ptr<const AtomicArray> copy;
        const_iterator begin() const { return const_iterator(copy, 0); }
        const_iterator end() const { return const_iterator(copy, copy->endIndex()); }
    };
    Snapshot iterate() const { return Snapshot{std::make_shared<const AtomicArray>(*this)}; }

    // Whether two values share one lock (a value and its copies do).
    bool sharesLockWith(const AtomicArray &other) const { return m_lock == other.m_lock; }

private:
    template<class Fn>
    auto locked(Fn &&fn) const
    {
        // The lock is released on every way out, also when fn throws.
        std::lock_guard<std::mutex> guard(*m_lock);
        return fn(m_array);
    }
    template<class Fn>
    auto locked(Fn &&fn)
    {
        std::lock_guard<std::mutex> guard(*m_lock);
        return fn(m_array);
    }

    std::shared_ptr<std::mutex> m_lock = std::make_shared<std::mutex>();
    std::vector<T> m_array;
};
