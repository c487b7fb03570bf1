#include "Panel/EditorControls.h"

namespace
{

struct EditorControlType
{
    const wchar_t* mName;
    NB::ControlCreateFunction mCreate;
};

// The editor's control types: filled in with the editor's controls.
constexpr EditorControlType kEditorControlTypes[] = {
    {nullptr, nullptr},
};

} // namespace

void RegisterEditorControlTypes(NB::IControlFactory& factory)
{
    for (const EditorControlType& type : kEditorControlTypes)
    {
        if (type.mName != nullptr)
            factory.RegisterControlCreateFunction(type.mName, type.mCreate);
    }
}
