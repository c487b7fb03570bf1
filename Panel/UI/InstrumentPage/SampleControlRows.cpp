/*
 * Provides the tag objects behind the rows of two lists and keeps the zones of a velocity range in
 * step with the engine's zone count. A zone tag stores just its first parameter id and asks the
 * engine for its text at each call, so the text follows the module. A range tag holds zone tags
 * without duplicates. RemoveZone takes the entry out through ForgetZone and then lowers the count
 * in the engine, while ForgetZone alone leaves the engine as it is.
 */
#include "Panel/UI/InstrumentPage/SampleControlRows.h"

#include "Panel/Engine/DeclaredParams.h"
#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/Engine/RootModuleEngine.h"

#include <algorithm>

using namespace NB;

RCPtr<LStringableZoneParam> LStringableZoneParam::Create(int32_t zoneFirstParamID)
{
    return RCPtr<LStringableZoneParam>(new LStringableZoneParam(zoneFirstParamID));
}

String LStringableZoneParam::ToString() const
{
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    if (!engine)
        return String();
    Variant name;
    engine->GetParamValue(ParamDescriptor(mZoneFirstParamID + InstrumentFile::kZonePath), name);
    return GetTextOfValue(name);
}

RCPtr<LVelocityRangeItemData> LVelocityRangeItemData::Create(uint8_t low, uint8_t high)
{
    return RCPtr<LVelocityRangeItemData>(new LVelocityRangeItemData(low, high));
}

String LVelocityRangeItemData::FormatRange(uint8_t low, uint8_t high)
{
    // Low 5 and high 64 give "005 - 064".
    return String::Format(L"%03d - %03d", static_cast<int>(low), static_cast<int>(high));
}

bool LVelocityRangeItemData::ContainsZone(int32_t zoneFirstParamID) const
{
    return std::any_of(mZones.begin(), mZones.end(),
                       [&](const RCPtr<LStringableZoneParam>& zone)
                       { return zone->GetZoneFirstParamID() == zoneFirstParamID; });
}

int32_t LVelocityRangeItemData::AddZone(const RCPtr<LStringableZoneParam>& zone)
{
    // The null test has to come first, because the duplicate test dereferences zone.
    if (!zone || ContainsZone(zone->GetZoneFirstParamID()))
        return -1;
    mZones.push_back(zone);
    return static_cast<int32_t>(mZones.size());
}

bool LVelocityRangeItemData::ForgetZone(int32_t zoneFirstParamID)
{
    const auto found = std::find_if(mZones.begin(), mZones.end(),
                                    [&](const RCPtr<LStringableZoneParam>& zone)
                                    { return zone->GetZoneFirstParamID() == zoneFirstParamID; });
    if (found == mZones.end())
        return false;
    // One erase is enough, since AddZone lets each zone id in once; the other entries keep their
    // order.
    mZones.erase(found);
    return true;
}

HRESULT LVelocityRangeItemData::RemoveZone(int32_t zoneFirstParamID)
{
    if (!ForgetZone(zoneFirstParamID))
        return E_FAIL;
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    int32_t sampleFirst = 0;
    // The entry has left mZones by now, so without an engine or an owner the call still returns 0
    // and the stored count stays as it was.
    if (!engine || !engine->GetOwnerParentFirstParamID(zoneFirstParamID, sampleFirst))
        return 0;
    const ParamDescriptor count(sampleFirst + InstrumentFile::kNumberOfZones);
    Variant value;
    engine->GetParamValue(count, value);
    // A count already at 0 stays there rather than wrapping to 255 and hiding every free zone.
    const uint8_t zones = value.ToUInt8();
    // The write is addressed by the absolute parameter id, but MakeDeclaredScalar takes the id
    // relative to the engine's first parameter. A count of 3 is written back as 2.
    engine->SetParamValue(count,
                          MakeDeclaredScalar(static_cast<uint32_t>(count.mID - engine->GetFirstParamID()),
                                             zones > 0 ? zones - 1 : 0));
    return 0;
}
