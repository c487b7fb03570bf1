/*
 * Moves values between parameters and the controls of a settings panel by searching the panel's
 * row table: by control when the user changes something, by offset when the engine does. The first
 * matching row wins in both directions. The rest finds controls by path and raises errors under
 * the caller's function, file and line.
 */
#include "Panel/UI/SettingBinding.h"

#include <algorithm>
#include <cstring>

namespace SettingBindings
{

namespace
{
constexpr char kPathSeparator[] = "->";
} // namespace

double ReadSetting(const SettingBinding& row) { return MirrorBindings::ReadHeld(*row.mControl, row.mHold); }

bool QueueSettingOf(NB::LControl& panel, int32_t firstParamID, const SettingBinding* rows, size_t count,
                    const NB::LNotificationDistributor* source)
{
    // A null source, or one that is no LControl, ends up null here and skips the loop; otherwise
    // it could match a row whose control was not found, and ReadSetting would dereference null.
    const auto* control = dynamic_cast<const NB::LControl*>(source);
    for (const SettingBinding* row = rows; control != nullptr && row != rows + count; ++row)
    {
        if (row->mControl == control)
            return MirrorBindings::QueueParamValue(panel, firstParamID + row->mOffset, ReadSetting(*row),
                                                   row->mWidth);
    }
    return false;
}

bool ShowSettingAt(const SettingBinding* rows, size_t count, int32_t offset, const NB::Variant& value)
{
    const SettingBinding* row =
        std::find_if(rows, rows + count, [&](const SettingBinding& r) { return r.mOffset == offset; });
    if (row == rows + count)
        return false;
    // A row without its control still answers true, since the offset is known.
    if (row->mControl != nullptr)
        MirrorBindings::ShowHeld(*row->mControl, row->mHold, row->mWidth, value);
    return true;
}

NB::RCPtr<NB::LControl> FindAlongPath(const NB::LControl& from, const char* path)
{
    NB::RCPtr<NB::LControl> control(const_cast<NB::LControl*>(&from));
    const char* step = path;
    while (control)
    {
        // For "a->b" the first pass looks up "a" and moves step past the separator; the second
        // finds no separator, looks up "b" and stops. A missing child leaves control null, which
        // ends the walk.
        const char* end = std::strstr(step, kPathSeparator);
        const std::string name = end != nullptr ? std::string(step, end) : std::string(step);
        control = control->GetSubControl(NB::String(std::wstring(name.begin(), name.end()).c_str()));
        if (end == nullptr)
            break;
        step = end + std::strlen(kPathSeparator);
    }
    return control;
}

void ThrowNullPointer(const SettingErrorSite& site, const std::string& what, int line)
{
    NB::ThrowException<std::runtime_error>(NB::ExceptionDetail("Null Pointer : " + what), site.mFunction,
                                           site.mFile, line);
}

void ThrowMissingChild(const SettingErrorSite& site, const std::string& path, int line)
{
    ThrowNullPointer(site, "Cannot find child " + path, line);
}

void ThrowIfFailedAt(HRESULT result, const SettingErrorSite& site, int line)
{
    // Success codes other than S_OK, such as S_FALSE, pass without an error.
    if (FAILED(result))
        NB::ThrowException<NB::FailedResultException>(NB::ExceptionDetail(NB::ResultToString(result)),
                                                      site.mFunction, site.mFile, line);
}

} // namespace SettingBindings
