#pragma once
// The description of the module, held once, as data.
//
// Every module class has one ModuleDescription: its own parameters (name, type, default), the
// root-relative positions at which the tree may place it, the span of ids its subtree covers, and
// its children (name, offset, how many, their class, how to reach them through the parent's
// interface and how to create them). LParameterizedModule and LGeneratedModule read these tables
// with one generic implementation; the module classes themselves only name their interface.
//
// The tables are constant data, initialised before any code runs, and are read from any thread.

#include "NBFramework/Utilities/Storage/Variant.h"
#include "NBFramework/ObjectBase/RefCountedObject.h"

#include <cstddef>
#include <cstdint>

class LParameterizedModule;
struct ModuleDescription;

// A read-only view of a constant table.
template <class T>
class TableRef
{
public:
    constexpr TableRef() = default;
    template <size_t N>
    constexpr TableRef(const T (&items)[N]) : mItems(items), mCount(static_cast<uint32_t>(N))
    {
    }

    constexpr uint32_t GetCount() const { return mCount; }
    constexpr const T& operator[](uint32_t i) const { return mItems[i]; }
    constexpr const T* begin() const { return mItems; }
    constexpr const T* end() const { return mItems + mCount; }

private:
    const T* mItems = nullptr;
    uint32_t mCount = 0;
};

// True for the integer type codes: bool, the 8- to 32-bit integers and the 64-bit integers.
bool IsIntegerTypeCode(uint32_t code);

// One parameter a module owns itself, at the offset of its place in the table.
// Type codes: the scalars, VariantTypeString (whose default is the empty text, size 1) and
// VariantTypeArray (mElementCount elements of mElementType, each mDefault).
struct ParamSpec
{
    const char* mName;         // its own last name part, e.g. "LEVEL"
    NB::VariantTypeCode mType; // type code of the default
    int32_t mDefault;          // the default of a scalar, or of every element of an array
    NB::VariantTypeCode mElementType = NB::VariantTypeEmpty;
    uint32_t mElementCount = 0;

    // Whether the parameter can hold value: a text for a text; for an integer, an integer whose bits
    // fit the declared width in its signed or its unsigned reading (-1 stands for 0xFF in an 8-bit
    // field, 300 fits none); for an array, exactly mElementCount such elements. A value that fails
    // would be cut to something its sender never meant. The empty value passes (it stores nothing).
    bool CanHold(const NB::Variant& value) const;
};

// Root-relative positions first + outerStride * i + innerStride * j, i below outerCount and
// j below innerCount: a class placed once per pad, per layer or per zone of every multi-sample.
struct PositionRun
{
    uint32_t mFirst;
    uint32_t mOuterStride;
    uint32_t mOuterCount;
    uint32_t mInnerStride = 0;
    uint32_t mInnerCount = 1;

    bool Holds(uint32_t position) const;
};

// Whether the parameter at offset of table has that name. A module's table checks with it, where
// it is written, the offsets that code outside the module tree knows by name (ParamLayout.h).
template <size_t N>
constexpr bool IsParamAt(const ParamSpec (&table)[N], uint32_t offset, const char* name)
{
    if (offset >= N)
        return false;
    const char* own = table[offset].mName;
    while (*own != '\0' && *own == *name)
    {
        ++own;
        ++name;
    }
    return *own == *name;
}

using ModulePtr = NB::RCPtr<LParameterizedModule>;

// One kind of child: one module, or a run of equal modules side by side (the 24 kit instruments).
struct ChildSlot
{
    const char* mName;                     // name part; a run numbers its members from 1 ("DELAY_2")
    uint32_t mOffset;                      // first id of the run, from the parent's FirstParamID
    uint32_t mCount;                       // members of the run
    const ModuleDescription* mDescription; // their class; its span is the stride of the run
    // The child through the parent's interface getter (the editor's panels implement it too);
    // null when the parent has no such child.
    ModulePtr (*mGet)(LParameterizedModule& parent, uint32_t index);
    // A new, fully built child of the run's class (generated modules only).
    ModulePtr (*mCreate)();
};

struct ModuleDescription
{
    const char* mClassName;  // names the class's operations in its errors, e.g. "LAmplifier"
    const char* mSourceFile; // source file and line of the class's table, named in its errors
    int mSourceLine;
    TableRef<ParamSpec> mParams;      // own parameters in offset order; their count is the module's
    uint32_t mSpan;                   // ids of the whole subtree: own parameters and all children
    TableRef<PositionRun> mPositions; // valid root-relative positions (empty: not checked)
    TableRef<ChildSlot> mChildren;    // in id order, which is also creation and walk order

    uint32_t GetParamCount() const { return mParams.GetCount(); }
    bool IsValidPosition(uint32_t position) const;
    // How many positions the runs hold: the number of instances of the class in the tree.
    uint32_t GetPositionCount() const;
    // The parameter's default as a new value: the scalar, the empty string, or the array.
    NB::Variant MakeDefault(uint32_t offset) const;
};
