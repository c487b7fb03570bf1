#pragma once
// A model without a module for the kit and instrument file tests: an offline root over a real
// parameter cache, filled with the defaults, that the formats read through IParamSource and that a
// load plan is applied to directly. Also small byte helpers for building crafted files.

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamCache.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"
#include "Panel/Engine/DeclaredParams.h"

#include <cstdint>
#include <string>
#include <vector>

class LFileTestModel : public IParamSource
{
public:
    LFileTestModel()
    {
        mRoot = LRootModule::Create(true);
        mCache = NB::RCPtr<LParamCache>(new LParamCache(kParamSpaceSize));
        mRoot->Initialize(nullptr, nullptr, mCache, nullptr, 0);
    }

    NB::Variant GetParamValue(uint32_t position) override
    {
        NB::Variant value;
        mRoot->GetParamValue(NB::ParamDescriptor(static_cast<int32_t>(position)), value);
        return value;
    }
    void Set(uint32_t position, const NB::Variant& value)
    {
        mRoot->SetParamValue(NB::ParamDescriptor(static_cast<int32_t>(position)), value);
    }
    void SetText(uint32_t position, const wchar_t* text) { Set(position, MakeTextValue(NB::String(text))); }
    NB::String GetText(uint32_t position) { return GetTextOfValue(GetParamValue(position)); }
    void Apply(const ParamSetList& sets)
    {
        for (const ParamSet& set : sets)
            Set(set.mPosition, set.mValue);
    }

    NB::RCPtr<LRootModule> mRoot;
    NB::RCPtr<LParamCache> mCache;
};

// An array value of signed 8-bit elements, as the editor writes velocity ranges and extra notes.
inline NB::Variant MakeInt8Array(std::initializer_list<int> elements)
{
    std::vector<NB::Variant> items;
    for (int e : elements)
        items.emplace_back(static_cast<int8_t>(e));
    NB::Variant array;
    array.SetArray(items.data(), static_cast<uint32_t>(items.size()));
    return array;
}

// A scalar of the given type code holding v (cut to its width).
inline NB::Variant MakeScalar(uint32_t code, int64_t v)
{
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
    static const uint32_t kWidths[] = {0, 1, 1, 1, 2, 2, 4, 4, 4, 8, 8, 8};
    NB::Variant value;
    value.SetValue(code, bytes, kWidths[code]);
    return value;
}

// A value of the parameter's declared type: v itself, or for an array v, v + 1, ... as elements.
inline NB::Variant MakeDeclaredValue(uint32_t position, int64_t v)
{
    const ParamSpec* spec = FindDeclaredParam(position);
    if (spec->mType != NB::VariantTypeArray)
        return MakeScalar(spec->mType, v);
    std::vector<NB::Variant> items;
    for (uint32_t i = 0; i < spec->mElementCount; ++i)
        items.push_back(MakeScalar(spec->mElementType, v + i));
    NB::Variant array;
    array.SetArray(items.data(), static_cast<uint32_t>(items.size()));
    return array;
}

inline uint32_t ReadU32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes[offset + 2]) << 16) |
           (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

inline uint16_t ReadU16At(const std::vector<uint8_t>& bytes, size_t offset)
{
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline void WriteU32At(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline std::string TextAt(const std::vector<uint8_t>& bytes, size_t offset, size_t count)
{
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset), count);
}
