#include "DeviceControl/GeneratedCode/Engine/Inc/ParamNames.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleInterface.h"

#include <string>

NB::StringA GetParamName(uint32_t position)
{
    const ModuleDescription* module = &kRootModuleDescription;
    if (position >= module->mSpan)
        return NB::StringA();
    std::string name;
    uint32_t r = position;
    // Down the descriptions as the tree routes: own parameters first, else the child block that
    // holds r (the last one starting at or below it).
    while (r >= module->GetParamCount())
    {
        const ChildSlot* holder = nullptr;
        for (const ChildSlot& slot : module->mChildren)
        {
            if (slot.mOffset <= r)
                holder = &slot;
        }
        if (holder == nullptr)
            return NB::StringA();
        const uint32_t span = holder->mDescription->mSpan;
        const uint32_t index = (r - holder->mOffset) / span;
        if (index >= holder->mCount)
            return NB::StringA();
        name += holder->mName;
        if (holder->mCount > 1)
            name += "_" + std::to_string(index + 1);
        name += "__";
        r = (r - holder->mOffset) % span;
        module = holder->mDescription;
    }
    name += module->mParams[r].mName;
    return NB::StringA(name.c_str());
}
