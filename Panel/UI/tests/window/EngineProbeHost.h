#pragma once
// What the editor's window probes share: the real engine against the simulated module (the stand-in
// Pomarch.dll beside the program), started before the window as in the editor so that the main
// control finds it, and shut down when the program ends; and the simulated module's own controls.
// Reports "engine CODE" (the engine's start-up result, 0: connected to the module).
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/tests/window/ProbeHost.h"
#include "NBFramework/Controls/FrameworkControls.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Simulator/Pomarch/SimulatorControl.h"

namespace EditorTest
{

// What the simulated module holds for id, as a person reads it on the module.
inline int32_t PeekModule(int32_t id, NB::Variant& value)
{
    const auto peek = reinterpret_cast<KSIM_GetValueFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"Pomarch.dll"), "KSIM_GetValue")));
    return peek != nullptr ? peek(id, value.GetAbiView()) : E_FAIL;
}

// Turns id on the simulated module, as a person turns the module's own control.
inline int32_t TurnModule(int32_t id, const NB::Variant& value)
{
    const auto turn = reinterpret_cast<KSIM_TurnValueFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"Pomarch.dll"), "KSIM_TurnValue")));
    return turn != nullptr ? turn(id, value.GetAbiView()) : E_FAIL;
}

class EngineProbeHost : public NBTest::ProbeHost
{
public:
    using ProbeHost::ProbeHost;

    int ExitInstance() override
    {
        if (mEngine)
        {
            mEngine->Shutdown();
            mEngine->ReleaseInternalReferences();
            mEngine.Reset();
        }
        return ProbeHost::ExitInstance();
    }

protected:
    // The probe's control types (the framework's are registered before).
    virtual void RegisterEditorTypes(NB::LControlFactory& factory) = 0;
    // Runs before the engine starts, with the simulated module loaded (e.g. to give it its drives).
    virtual void BeforeEngineStarts() {}
    // Null until the engine is created and after the program ends.
    LRootModuleEngine* GetEngine() const { return mEngine.Get(); }

    void RegisterProbeControls(NB::LControlFactory& factory) override
    {
        NB::RegisterFrameworkControls();
        RegisterEditorTypes(factory);
        LoadLibraryW(L"Pomarch.dll");
        BeforeEngineStarts();
        mEngine = LRootModuleEngine::Create();
        NBTest::Report("engine %ld", static_cast<long>(mEngine->Initialize(0)));
    }

private:
    NB::RCPtr<LRootModuleEngine> mEngine;
};

} // namespace EditorTest
