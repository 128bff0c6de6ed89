/*
 * Checks how counted handles share one holder and who frees it. Each handle adds a count; when the
 * last one goes, the owner's callback runs, or the handle deletes the holder itself if there is no
 * owner. Owner records every release and CountedHolder every deletion, so a lost or doubled
 * release shows.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Tessel/Core/RefCounter.h"

namespace {

// An owner that, like the cache, frees its entry when told the count reached 0.
struct Owner {
    typedef Tessel::CValueHolder<int> Holder;
    std::vector<int> released;
    void OnReleased(Holder* h) {
        // The value must be read before the delete, which ends the holder's life.
        released.push_back(h->GetValue());
        delete h;
    }
};
typedef Tessel::CValueHolderPointer<int, Owner> Ptr;

// A holder whose deletion is seen.
struct CountedHolder : Tessel::CValueHolder<int> {
    explicit CountedHolder(int v, int* deleted) : Tessel::CValueHolder<int>(v), deleted_(deleted) {}
    ~CountedHolder() override { ++*deleted_; }
    // Points at a counter outside the holder, so it can still be read after the deletion.
    int* deleted_;
};

}  // namespace

TEST(CValueHolderPointer, EmptyHandles) {
    Ptr empty;
    EXPECT_FALSE(empty.IsValid());
    // With no holder to read from, Get gives the zero value of int.
    EXPECT_EQ(empty.Get(), 0);
    Ptr copy(empty);
    EXPECT_FALSE(copy.IsValid());
    copy = empty;
    copy.Release();
    EXPECT_FALSE(copy.IsValid());
}

TEST(CValueHolderPointer, CopiesCountAndTheLastOneCallsTheOwner) {
    Owner owner;
    auto* holder = new Owner::Holder(7);
    {
        Ptr a(&owner, holder, &Owner::OnReleased);
        EXPECT_EQ(holder->GetCount(), 1);
        Ptr b(a);
        Ptr c;
        c = b;
        // One each for a, b and c. Releasing b leaves 2, and the end of the block takes the rest.
        EXPECT_EQ(holder->GetCount(), 3);
        EXPECT_EQ(c.Get(), 7);
        b.Release();
        EXPECT_FALSE(b.IsValid());
        b.Release();  // a second release of the same handle changes nothing
        EXPECT_EQ(holder->GetCount(), 2);
        EXPECT_TRUE(owner.released.empty());
    }
    EXPECT_EQ(owner.released, std::vector<int>{7});
}

TEST(CValueHolderPointer, SelfAssignmentKeepsTheEntry) {
    Owner owner;
    auto* holder = new Owner::Holder(1);
    Ptr a(&owner, holder, &Owner::OnReleased);
    Ptr& alias = a;
    // Both sides are the same handle with the only count. Dropping it before taking the new one
    // would free the entry.
    a = alias;
    EXPECT_TRUE(owner.released.empty());
    EXPECT_EQ(holder->GetCount(), 1);
    EXPECT_EQ(a.Get(), 1);
}

TEST(CValueHolderPointer, AssignmentReleasesTheOldEntry) {
    // Declared before the handles, so it is destroyed after them and can still take their last
    // release.
    Owner owner;
    Ptr a(&owner, new Owner::Holder(1), &Owner::OnReleased);
    Ptr b(&owner, new Owner::Holder(2), &Owner::OnReleased);
    a = b;  // a held the only count of entry 1
    EXPECT_EQ(owner.released, std::vector<int>{1});
    EXPECT_EQ(a.Get(), 2);
    a = Ptr();
    EXPECT_FALSE(a.IsValid());
    EXPECT_EQ(owner.released, std::vector<int>{1});  // b still holds entry 2
}

TEST(CValueHolderPointer, WithoutOwnerTheHandleDeletesTheHolder) {
    int deleted = 0;
    auto* holder = new CountedHolder(3, &deleted);
    {
        Ptr a(nullptr, holder, nullptr);
        Ptr b(a);
    }
    EXPECT_EQ(deleted, 1);
}

TEST(CValueHolderPointer, CountsStayExactAcrossThreads) {
    Owner owner;
    auto* holder = new Owner::Holder(5);
    // Holds one count throughout, so the threads never bring it to 0 and never call the unlocked
    // Owner.
    Ptr root(&owner, holder, &Owner::OnReleased);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&root] {
            for (int i = 0; i < 2000; ++i) {
                Ptr copy(root);
                Ptr other;
                other = copy;
                other = other;
            }
        });
    }
    // All threads must be done before the count is read and before root goes away.
    for (auto& th : threads) th.join();
    EXPECT_EQ(holder->GetCount(), 1);
    EXPECT_TRUE(owner.released.empty());
}
