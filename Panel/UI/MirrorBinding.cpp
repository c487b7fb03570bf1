#include "Panel/UI/MirrorBinding.h"

#include "Panel/UI/DriverCommon/MainControl.h"

#include <cmath>
#include <cwchar>

namespace MirrorBindings
{

NB::Variant ToParamValue(double value, ParamWidth width)
{
    const long long whole = std::llround(value);
    switch (width)
    {
    case ParamWidth::UInt8:
        return NB::Variant(static_cast<uint8_t>(whole));
    case ParamWidth::Int8:
        return NB::Variant(static_cast<int8_t>(whole));
    case ParamWidth::UInt16:
        return NB::Variant(static_cast<uint16_t>(whole));
    case ParamWidth::Int16:
        return NB::Variant(static_cast<int16_t>(whole));
    }
    return NB::Variant();
}

double FromParamValue(const NB::Variant& value, ParamWidth width)
{
    switch (width)
    {
    case ParamWidth::UInt8:
        return value.ToUInt8();
    case ParamWidth::Int8:
        return value.ToInt8();
    case ParamWidth::UInt16:
        return value.ToUInt16();
    case ParamWidth::Int16:
        return value.ToInt16();
    }
    return 0;
}

const MirrorBinding* FindByName(const MirrorBinding* table, size_t count, const NB::String& name)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (std::wcscmp(table[i].mControlName, name.GetData()) == 0)
            return &table[i];
    }
    return nullptr;
}

const MirrorBinding* FindByOffset(const MirrorBinding* table, size_t count, int32_t offset)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (table[i].mOffset == offset)
            return &table[i];
    }
    return nullptr;
}

bool QueueParamValue(NB::LControl& panel, int32_t id, double value, ParamWidth width)
{
    const NB::RCPtr<NB::LControl> top = panel.GetTopLevelControl();
    auto* main = dynamic_cast<NB::LMainControl*>(top.Get());
    if (main == nullptr)
        return false;
    main->QueueParamChange(NB::ParamDescriptor(id), ToParamValue(value, width));
    return true;
}

bool QueueControlValue(NB::LControl& panel, int32_t firstParamID, const MirrorBinding& binding,
                       const NB::LControl& control)
{
    return QueueParamValue(panel, firstParamID + binding.mOffset,
                           control.NormalizedToValue(control.GetValue()), binding.mWidth);
}

void ShowParamValue(NB::LControl& control, const MirrorBinding& binding, const NB::Variant& value)
{
    control.SetRangeValue(FromParamValue(value, binding.mWidth));
}

} // namespace MirrorBindings
