/*
 * Checks the life of reference-counted objects through the pointers RCPtr and ConstRCPtr:
 * counting, destruction, casts, copy on write and use from several threads. The test classes
 * report destruction and hook calls into a Tally that lives outside them, so results can be read
 * after the object is gone. An object may also hold references to itself, which it declares as
 * internal; when only those are left, a hook must drop them so that the object can die. Objects
 * marked unshareable are copied when their pointer is copied.
 */
#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/Buffer.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace NBTest
{

// Must outlive the objects that refer to it, so the tests declare it before the pointers; locals
// are destroyed in reverse order.
struct Tally
{
    int destroyed = 0;
    int hookCalls = 0;
    // S_OK is also the starting value, so it says something about the hook only together with
    // hookCalls.
    HRESULT hookResult = S_OK;
};

// Because the base is virtual, getting back from it to this class needs a dynamic cast, which is
// the case the CastFrom test covers.
class LTracked : public virtual NB::LRefCountedObject
{
public:
    explicit LTracked(Tally& tally) : mTally(tally) {}
    ~LTracked() override { ++mTally.destroyed; }

protected:
    Tally& mTally;
};

class LUnrelated : public virtual NB::LRefCountedObject
{
};

// An object whose two members hold references back to it, as registrations with distributors do.
class LSelfHolder : public LTracked
{
public:
    using LTracked::LTracked;

    // Each assignment adds a normal reference, and the call after it declares that reference
    // internal. With one outside pointer the counts become 3 in total and 2 internal. The object
    // now keeps itself alive until the hook clears both members.
    void HoldSelf()
    {
        mFirst = this;
        AddInternalRefs(1);
        mSecond = this;
        AddInternalRefs(1);
    }

    // Every internal count given back is matched by one cleared member, so the two counts fall
    // together. The base version must be called last: it gives S_OK only when a single reference
    // and no internal ones remain, and would give E_FAIL while the members still hold the object.
    HRESULT ReleaseInternalReferences() override
    {
        ++mTally.hookCalls;
        // The checks let the hook run on an object that never called HoldSelf, where there is
        // nothing to give back.
        if (mFirst)
        {
            AddInternalRefs(-1);
            mFirst.Reset();
        }
        if (mSecond)
        {
            AddInternalRefs(-1);
            mSecond.Reset();
        }
        mTally.hookResult = LRefCountedObject::ReleaseInternalReferences();
        return mTally.hookResult;
    }

private:
    NB::RCPtr<LSelfHolder> mFirst;
    NB::RCPtr<LSelfHolder> mSecond;
};

// Copies itself as an object of another class, so a copy on write cannot give a T.
class LWrongCopy : public virtual NB::LRefCountedObject
{
public:
    // The returned pointer takes the first reference to the new object, so the copy is owned from
    // the start.
    NB::ConstRCPtr<NB::LRefCountedObject> CreateCopy() const override { return new LUnrelated; }
};

static std::string Narrow(const std::exception& error) { return error.what(); }

static bool TextStartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

TEST(RefCountedObjectTest, NewObjectIsUncountedShareableAndHasNoInternalReferences)
{
    Tally tally;
    // A new object starts at zero, and the first pointer raises the count to 1. Until then nothing
    // owns it.
    LTracked* object = new LTracked(tally);
    EXPECT_EQ(object->GetRefCount(), 0);
    EXPECT_EQ(object->GetInternalRefCount(), 0);
    EXPECT_TRUE(object->IsShareable());
    NB::RCPtr<LTracked> holder(object);
    EXPECT_EQ(object->GetRefCount(), 1);
}

TEST(RefCountedObjectTest, LastPointerDestroysTheObject)
{
    Tally tally;
    {
        NB::RCPtr<LTracked> first(new LTracked(tally));
        {
            NB::RCPtr<LTracked> second(first);
            // A pointer to the base class counts on the same object, so three pointers give a
            // count of 3.
            NB::ConstRCPtr<NB::LRefCountedObject> asBase(second);
            EXPECT_EQ(first->GetRefCount(), 3);
            EXPECT_TRUE(asBase == first);
        }
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_EQ(tally.destroyed, 0);
    }
    EXPECT_EQ(tally.destroyed, 1);
}

TEST(RefCountedObjectTest, AssigningThePointerOrAnAliasChangesNoCount)
{
    Tally tally;
    NB::RCPtr<LTracked> first(new LTracked(tally));
    NB::RCPtr<LTracked> alias(first);
    // Here self is another name for first, so the next line assigns a pointer to itself. The later
    // lines assign the same object from another pointer and from a raw one; each must leave the
    // count at 2.
    NB::RCPtr<LTracked>& self = first;
    first = self;
    EXPECT_EQ(first->GetRefCount(), 2);
    first = alias;
    alias = first.Get();
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(tally.destroyed, 0);
}

TEST(RefCountedObjectTest, AssignmentTakesTheNewObjectAndReleasesTheOld)
{
    // Separate tallies show which of the two objects was destroyed.
    Tally oldTally, newTally;
    NB::RCPtr<LTracked> pointer(new LTracked(oldTally));
    NB::RCPtr<LTracked> other(new LTracked(newTally));
    pointer = other;
    EXPECT_EQ(oldTally.destroyed, 1);
    EXPECT_EQ(other->GetRefCount(), 2);
    pointer.Reset();
    EXPECT_FALSE(pointer);
    EXPECT_EQ(other->GetRefCount(), 1);
}

TEST(RefCountedObjectTest, CastFromGivesTheObjectOrNull)
{
    Tally tally;
    NB::RCPtr<LSelfHolder> holder(new LSelfHolder(tally));
    NB::ConstRCPtr<NB::LRefCountedObject> base(holder);

    const NB::ConstRCPtr<LTracked> down = NB::ConstRCPtr<LTracked>::CastFrom(base);
    EXPECT_EQ(down.Get(), holder.Get());
    EXPECT_EQ(holder->GetRefCount(), 3);

    // A failed cast gives null and takes no reference, so the count stays at the 3 held by holder,
    // base and down.
    const NB::ConstRCPtr<LUnrelated> unrelated = NB::ConstRCPtr<LUnrelated>::CastFrom(base);
    EXPECT_FALSE(unrelated);
    EXPECT_EQ(holder->GetRefCount(), 3);

    // The source is a temporary, so the result must hold its own reference.
    const NB::RCPtr<LSelfHolder> back = NB::RCPtr<LSelfHolder>::CastFrom(NB::RCPtr<LTracked>(holder));
    EXPECT_EQ(back.Get(), holder.Get());
}

TEST(RefCountedObjectTest, LastOutsideReleaseRunsTheHookOnceAndDestroys)
{
    Tally tally;
    NB::RCPtr<LSelfHolder> outside(new LSelfHolder(tally));
    outside->HoldSelf();
    EXPECT_EQ(outside->GetRefCount(), 3);
    EXPECT_EQ(outside->GetInternalRefCount(), 2);

    // This takes the count from 3 to 2, which equals the internal count, so no outside pointer is
    // left and the hook runs. The releases made inside the hook must not start it again.
    outside.Reset();
    EXPECT_EQ(tally.hookCalls, 1);
    EXPECT_EQ(tally.destroyed, 1);
    // Both internal references were gone and only the releasing one remained.
    EXPECT_EQ(tally.hookResult, S_OK);
}

TEST(RefCountedObjectTest, ReleasesThatLeaveOutsideReferencesNeverRunTheHook)
{
    const struct
    {
        bool holdsSelf;
    } cases[] = {{false}, {true}};
    for (const auto& c : cases)
    {
        Tally tally;
        {
            NB::RCPtr<LSelfHolder> first(new LSelfHolder(tally));
            if (c.holdsSelf)
                first->HoldSelf();
            NB::RCPtr<LSelfHolder> second(first);
            // This is 2 without self references and 4 with them. In the second case the count goes
            // 4, 3, 4, 3, and never falls to the 2 internal references while first exists.
            const int32_t before = first->GetRefCount();
            EXPECT_EQ(second->Release(), before - 1);
            // Release gave up a reference that second still believes it owns, so it must be
            // restored before Reset releases it again.
            second->AddRef();
            second.Reset();
            EXPECT_EQ(first->GetRefCount(), before - 1);
            EXPECT_EQ(tally.hookCalls, 0);
            EXPECT_EQ(tally.destroyed, 0);
        }
        EXPECT_EQ(tally.destroyed, 1);
        // An object without internal references is destroyed without the hook being called.
        EXPECT_EQ(tally.hookCalls, c.holdsSelf ? 1 : 0);
    }
}

TEST(RefCountedObjectTest, DefaultHookReportsWhetherOnlyOneReferenceRemains)
{
    Tally tally;
    NB::RCPtr<LTracked> first(new LTracked(tally));
    EXPECT_EQ(first->ReleaseInternalReferences(), S_OK);
    NB::RCPtr<LTracked> second(first);
    EXPECT_EQ(first->ReleaseInternalReferences(), E_FAIL);
    second.Reset();
    // One reference is left, but counting it as internal is enough to make the hook report
    // failure. The count is put back afterwards so that the final release does not take first for
    // an internal holder.
    first->AddInternalRefs(1);
    EXPECT_EQ(first->ReleaseInternalReferences(), E_FAIL);
    first->AddInternalRefs(-1);
}

TEST(RefCountedObjectTest, MarkingASharedObjectThrowsAndKeepsItShareable)
{
    Tally tally;
    NB::RCPtr<LTracked> first(new LTracked(tally));
    NB::RCPtr<LTracked> second(first);
    try
    {
        // Marking requires a single holder, and here there are two. Clearing the mark, as done
        // further down, is allowed on a shared object.
        first->SetUnshareable(true);
        FAIL() << "nothing was thrown";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_TRUE(TextStartsWith(Narrow(error), "Runtime Error : NB::LRefCountedObject::SetUnshareable : "))
            << error.what();
    }
    EXPECT_TRUE(first->IsShareable());
    EXPECT_NO_THROW(first->SetUnshareable(false));
}

TEST(RefCountedObjectTest, CopyingAMarkedBufferPointerGivesADistinctCopy)
{
    NB::ConstRCPtr<NB::LIBuffer> first = NB::LByteBuffer::Create(4, true);
    // Four bytes take in the terminating zero, which the string comparison below relies on.
    std::memcpy(first->GetData(), "abc", 4);
    first->SetUnshareable(true);

    // The mark turns this pointer copy into a copy of the data, so each buffer has a count of 1.
    // The new buffer does not inherit the mark.
    NB::ConstRCPtr<NB::LIBuffer> second(first);
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_TRUE(second->IsShareable());
    EXPECT_STREQ(static_cast<const char*>(second->GetData()), "abc");

    NB::ConstRCPtr<NB::LIBuffer> assigned;
    assigned = first;
    EXPECT_NE(assigned.Get(), first.Get());
    EXPECT_EQ(first->GetRefCount(), 1);
}

TEST(RefCountedObjectTest, CopyingAMarkedObjectWithoutCreateCopyThrowsAndLeaksNothing)
{
    Tally tally;
    {
        NB::RCPtr<LTracked> first(new LTracked(tally));
        first->SetUnshareable(true);
        try
        {
            // The constructor throws, so second never exists and will release nothing; first must
            // still show a count of 1.
            NB::RCPtr<LTracked> second(first);
            FAIL() << "nothing was thrown";
        }
        catch (const std::logic_error& error)
        {
            EXPECT_TRUE(TextStartsWith(Narrow(error), "Logic Error : CreateCopy() not implemented for "
                                                  "RefCountedObject : NB::LRefCountedObject::CreateCopy : "))
                << error.what();
        }
        EXPECT_EQ(first->GetRefCount(), 1);
    }
    EXPECT_EQ(tally.destroyed, 1);
}

TEST(RefCountedObjectTest, UnshareThatCannotGiveATThrowsAndLeavesTheOtherHolder)
{
    NB::ConstRCPtr<LWrongCopy> first(new LWrongCopy);
    NB::ConstRCPtr<LWrongCopy> second(first);
    try
    {
        // With two holders Unshare has to copy, but CreateCopy returns an LUnrelated, which cannot
        // be held as an LWrongCopy. The pointer has already let go by the time it throws: second
        // ends up null and first is the only holder.
        second.Unshare();
        FAIL() << "nothing was thrown";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_TRUE(TextStartsWith(
            Narrow(error),
            "Logic Error : class NBTest::LWrongCopy : NB::ConstRCPtr<class NBTest::LWrongCopy>::Unshare : "))
            << error.what();
    }
    EXPECT_FALSE(second);
    EXPECT_EQ(first->GetRefCount(), 1);

    // Unshare of a pointer that holds the object alone copies nothing.
    first.Unshare();
    EXPECT_EQ(first->GetRefCount(), 1);
}

TEST(RefCountedObjectTest, UndoAlwaysThrows)
{
    Tally tally;
    NB::RCPtr<LTracked> object(new LTracked(tally));
    try
    {
        object->Undo();
        FAIL() << "nothing was thrown";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_TRUE(TextStartsWith(Narrow(error), "Logic Error : Undo() not implemented for RefCountedObject : "
                                              "NB::LRefCountedObject::Undo : "))
            << error.what();
    }
}

TEST(RefCountedObjectTest, ToStringGivesTheClassNameOrEmptyForNull)
{
    Tally tally;
    // The pointer type is LTracked but the object is an LSelfHolder, and the name must be that of
    // the object.
    NB::RCPtr<LTracked> object(new LSelfHolder(tally));
    EXPECT_TRUE(object->ToString() == L"class NBTest::LSelfHolder");
    EXPECT_TRUE(object.ToString() == L"class NBTest::LSelfHolder");
    // Asking the pointer, not the object, is what makes a null one answerable.
    EXPECT_TRUE(NB::RCPtr<LTracked>().ToString().IsEmpty());
}

TEST(RefCountedObjectTest, CountsStayExactWhenManyThreadsTakeAndDropReferences)
{
    Tally tally;
    NB::RCPtr<LTracked> shared(new LTracked(tally));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&shared]
            {
                // Four threads make 80000 pairs of taking and dropping in all. A lost update would
                // leave a count other than 1 or destroy the object early.
                for (int i = 0; i < 20000; ++i)
                {
                    NB::ConstRCPtr<LTracked> copy(shared);
                }
            });
    }
    // The threads use shared by reference, so they must all finish before the counts are read and
    // before it goes out of scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(tally.destroyed, 0);
}

} // namespace NBTest
