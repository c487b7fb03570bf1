#pragma once
// How the engine's kit and instrument file operations reach the model: values are read through the
// engine's read (every state, offline too) and set through its guarded write, which applies them
// only while the module is connected and sends each one to it. Positions are root-relative.
//
// Threads: the UI thread, as the file operations.

#include "Panel/Engine/DeclaredParams.h"
#include "Panel/Engine/EngineConnection.h"
#include "Panel/Engine/RootModuleEngine.h"

class LEngineParamSource : public IParamSource
{
public:
    explicit LEngineParamSource(LRootModuleEngine& engine)
        : mEngine(engine), mFirstParamID(engine.GetFirstParamID())
    {
    }

    NB::Variant GetParamValue(uint32_t position) override
    {
        NB::Variant value;
        mEngine.GetParamValue(NB::ParamDescriptor(mFirstParamID + static_cast<int32_t>(position)), value);
        return value;
    }

    // Sets every value in order through the guarded write. False when the connection went away on the
    // way: the values after that point were not applied.
    bool SetAll(const ParamSetList& sets)
    {
        for (const ParamSet& set : sets)
        {
            mEngine.SetParamValue(NB::ParamDescriptor(mFirstParamID + static_cast<int32_t>(set.mPosition)),
                                  set.mValue);
            if (!mEngine.GetConnection().IsConnected())
                return false;
        }
        return true;
    }

private:
    LRootModuleEngine& mEngine;
    const int32_t mFirstParamID;
};
