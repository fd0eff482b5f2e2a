// A table of hooks listed by name: which are set, and which may stay empty and why. Each
// hook table lists its own hooks in a `ListHooks` beside its declaration; the desktop
// program gathers them after start-up, and one test names every required hook left empty.
// A table's `ListHooks` binds all its members by a structured binding, so a member added
// to the table and not listed stops the build there.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumar {

class HookList {
  public:
    explicit HookList(std::string_view table) : table_(table) {}

    template <class Signature>
    HookList& Required(std::string_view name, const std::function<Signature>& hook) {
        return Add(name, static_cast<bool>(hook));
    }
    // A text the program fills in (a folder, an address) counts as set when not empty.
    HookList& Required(std::string_view name, const std::string& value) {
        return Add(name, !value.empty());
    }
    // A value the program lends (a volume, a flag) counts as set when given.
    template <class T> HookList& Required(std::string_view name, const T* pointer) {
        return Add(name, pointer != nullptr);
    }
    // May stay empty: `reason` says why the program does without it.
    template <class Signature>
    HookList& Optional(std::string_view, const std::function<Signature>&, std::string_view reason) {
        return OptionalBecause(reason);
    }
    HookList& Optional(std::string_view, const std::string&, std::string_view reason) {
        return OptionalBecause(reason);
    }

    // A hand-over whose default, the subsystem's own routine, is the intended wiring:
    // `reason` says why the program keeps it.
    template <class Signature>
    HookList& Default(std::string_view name, const std::function<Signature>& hook,
                      std::string_view reason) {
        Add(name, static_cast<bool>(hook));
        return OptionalBecause(reason);
    }
    // A hand-over the program must set: its default (`offline`, the least its contract
    // asks without a window or a server) still in place counts as empty.
    template <class R, class... Args>
    HookList& Replaced(std::string_view name, const std::function<R(Args...)>& hook,
                       const std::function<R(Args...)>& offline) {
        return Add(name, static_cast<bool>(hook) && !SameRoutine(hook, offline));
    }

    // Another table's hooks join this list.
    HookList& Include(const HookList& other) {
        empty_.insert(empty_.end(), other.empty_.begin(), other.empty_.end());
        return *this;
    }

    // "Table.hook" of every required hook left empty.
    const std::vector<std::string>& Empty() const { return empty_; }

  private:
    // Two hooks hold the same routine: the same lambda, or the same plain function.
    template <class R, class... Args>
    static bool SameRoutine(const std::function<R(Args...)>& a,
                            const std::function<R(Args...)>& b) {
        if (!a || !b || a.target_type() != b.target_type()) return false;
        using Plain = R (*)(Args...);
        const Plain* first = a.template target<Plain>();
        const Plain* second = b.template target<Plain>();
        return first == nullptr || *first == *second;
    }

    HookList& Add(std::string_view name, bool set) {
        if (!set) empty_.push_back(table_ + "." + std::string(name));
        return *this;
    }
    HookList& OptionalBecause(std::string_view reason) {
        if (reason.empty()) empty_.push_back(table_ + ": an optional hook without its reason");
        return *this;
    }

    std::string table_;
    std::vector<std::string> empty_;
};

} // namespace vellumar
