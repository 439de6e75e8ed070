#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "vev/core/Part.h"

namespace Vev {

// Result codes of PartList::Add, Remove and RemoveAll.
enum PartListResult : int {
    PartListDone = 1,
    PartListForced = 2,
    PartListAlreadyPresent = 0,
    PartListRefused = -2,
    PartListNotPresent = -3,
    PartListFailed = -4,
};

// An ordered list of parts held by shared pointers (the list owns them) or weak pointers (it only
// refers to them). Parts are told apart by id. Changes go through Add and Remove, which ask an
// admission hook, can be forced past it, run the after-change hooks and undo the change when a
// hook throws. Readers take snapshots so that hooks may change the list meanwhile.
template <typename T, typename Ptr = std::shared_ptr<T>>
class PartList : public Part {
  public:
    using SharedPtr = std::shared_ptr<T>;
    static constexpr bool kWeak = std::is_same_v<Ptr, std::weak_ptr<T>>;
    static_assert(kWeak || std::is_same_v<Ptr, std::shared_ptr<T>>, "Ptr must be a shared or weak pointer to T");

    PartList() = default;
    explicit PartList(size_t initialCapacity) { mEntries.reserve(initialCapacity); }
    PartList(const PartList&) = delete;
    PartList& operator=(const PartList&) = delete;
    ~PartList() override {
        // Entries go from the last to the first; no hook runs.
        while (!mEntries.empty()) {
            mEntries.pop_back();
        }
    }

    int Add(SharedPtr part, bool force = false) {
        if (!part) {
            return PartListFailed;
        }
        const bool ok = CanAdd(part, force);
        if (!ok && !force) {
            return PartListRefused;
        }
        Compact();
        const uint64_t id = part->GetId();
        if (FindIndex(id) >= 0) {
            return PartListAlreadyPresent;
        }
        mEntries.push_back(Ptr(part));
        mVersion++;
        const bool forced = force && !ok;
        try {
            Added(part, forced);
        } catch (...) {
            Compact();
            RemoveById(id);
            return PartListFailed;
        }
        try {
            part->OnAdded(forced);
        } catch (...) {
            Compact();
            RemoveById(id);
            return PartListFailed;
        }
        return forced ? PartListForced : PartListDone;
    }

    int Remove(SharedPtr part, bool force = false) {
        if (!part) {
            return PartListFailed;
        }
        const bool ok = CanRemove(part, force);
        if (!ok && !force) {
            return PartListRefused;
        }
        Compact();
        SharedPtr removed = RemoveById(part->GetId());
        if (!removed) {
            return PartListNotPresent;
        }
        const bool forced = force && !ok;
        try {
            Removed(removed, forced);
        } catch (...) {
            PutBack(removed);
            return PartListFailed;
        }
        try {
            removed->OnRemoved(forced);
        } catch (...) {
            PutBack(removed);
            return PartListFailed;
        }
        return forced ? PartListForced : PartListDone;
    }

    int RemoveAll(bool force = false) {
        auto all = GetAll();
        int result = PartListNotPresent;
        for (const auto& entry : *all) {
            const int r = Remove(entry, force);
            if (r > result || (r < 0 && r < result)) {
                result = r;
            }
        }
        return result;
    }

    bool Has(const SharedPtr& part) {
        if (!part) {
            return false;
        }
        Compact();
        return FindIndex(part->GetId()) >= 0;
    }

    // Reads only: dead or empty entries are skipped, not dropped.
    bool Has(uint64_t id) const { return FindIndex(id) >= 0; }

    SharedPtr Get(uint64_t id) {
        Compact();
        const auto index = FindIndex(id);
        return index < 0 ? nullptr : Lock(mEntries[static_cast<size_t>(index)]);
    }

    std::shared_ptr<std::vector<SharedPtr>> GetAll() {
        Compact();
        auto all = std::make_shared<std::vector<SharedPtr>>();
        all->reserve(mEntries.size());
        for (const auto& entry : mEntries) {
            if (auto live = Lock(entry)) {
                all->push_back(std::move(live));
            }
        }
        return all;
    }

    template <typename U>
    std::shared_ptr<U> GetFirst() {
        auto all = GetAll();
        for (const auto& entry : *all) {
            if (auto found = std::dynamic_pointer_cast<U>(entry)) {
                return found;
            }
        }
        return nullptr;
    }

    uint64_t GetVersion() const { return mVersion; }
    size_t Size() const { return mEntries.size(); }

  protected:
    // Admission hooks: a refusal without force leaves the list unchanged.
    virtual bool CanAdd(SharedPtr part, bool force) { return true; }
    virtual bool CanRemove(SharedPtr part, bool force) { return true; }
    // After-change hooks; an exception undoes the change.
    virtual void Added(SharedPtr part, bool forced) {}
    virtual void Removed(SharedPtr part, bool forced) {}

    static SharedPtr Lock(const Ptr& entry) {
        if constexpr (kWeak) {
            return entry.lock();
        } else {
            return entry;
        }
    }

    void Compact() {
        const size_t before = mEntries.size();
        std::erase_if(mEntries, [](const Ptr& entry) {
            if constexpr (kWeak) {
                return entry.expired();
            } else {
                return entry == nullptr;
            }
        });
        if (mEntries.size() != before) {
            mVersion++;
        }
    }

    // Erases the first live entry with the id and hands it out, or gives empty.
    SharedPtr RemoveById(uint64_t id) {
        const auto index = FindIndex(id);
        if (index < 0) {
            return nullptr;
        }
        SharedPtr removed = Lock(mEntries[static_cast<size_t>(index)]);
        mEntries.erase(mEntries.begin() + index);
        mVersion++;
        return removed;
    }

    std::vector<Ptr> mEntries;
    uint64_t mVersion = 0;

  private:
    std::ptrdiff_t FindIndex(uint64_t id) const {
        for (size_t i = 0; i < mEntries.size(); i++) {
            const auto live = Lock(mEntries[i]);
            if (live && live->GetId() == id) {
                return static_cast<std::ptrdiff_t>(i);
            }
        }
        return -1;
    }

    void PutBack(const SharedPtr& removed) {
        Compact();
        if (FindIndex(removed->GetId()) < 0) {
            mEntries.push_back(Ptr(removed));
            mVersion++;
        }
    }
};

}  // namespace Vev
