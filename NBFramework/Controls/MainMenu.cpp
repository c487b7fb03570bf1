#include "NBFramework/Controls/MainMenu.h"

#include "NBFramework/Controls/ComboMenu.h"

namespace NB
{

int32_t LMainMenu::GetMenuCount() const { return 0; }

RCPtr<LComboMenu> LMainMenu::GetMenuAt(int32_t) const { return nullptr; }

int32_t LMainMenu::FindMenuByName(const String&) const { return -1; }

int32_t LMainMenu::GetMenuIndex(const String&) const { return -1; }

String LMainMenu::GetMenuName(int32_t) const { return String(); }

HRESULT LMainMenu::InsertMenu(int32_t, const String&, const String&, const RCPtr<LMenuDescriptor>&)
{
    return E_NOTIMPL;
}

HRESULT LMainMenu::InsertMenuBefore(const String&, const String&, const String&,
                                    const RCPtr<LMenuDescriptor>&)
{
    return E_NOTIMPL;
}

HRESULT LMainMenu::AppendMenuEntry(const String&) { return E_NOTIMPL; }

bool LMainMenu::SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>&) { return false; }

HRESULT LMainMenu::QueryMenuItemState(const RCPtr<LMenuDescriptor>&, int, const String&, MenuItemState&)
{
    return 1;
}

RCPtr<LControl> LMainMenu::GetEditTarget() { return LControl::GetEditTarget(); }

HRESULT LMainMenu::BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor)
{
    return LControl::BuildFromSkin(descriptor);
}

HRESULT LMainMenu::Initialize() { return LControl::Initialize(); }

HRESULT LMainMenu::AddSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor)
{
    return LControl::AddSubControl(child, descriptor);
}

HRESULT LMainMenu::ProcessRootWindowAquired() { return LControl::ProcessRootWindowAquired(); }

HRESULT LMainMenu::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    return LControl::OnConditionsChanged(conditions);
}

} // namespace NB
