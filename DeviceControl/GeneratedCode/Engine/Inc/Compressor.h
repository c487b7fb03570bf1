#pragma once
// The kit's compressor and two-band EQ.

#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"

extern const ModuleDescription kCompressorDescription;

// Implemented by the model and by the global-effects EQ/compressor panel.
class ICompressor : public LParameterizedModule
{
protected:
    ICompressor() : LParameterizedModule(kCompressorDescription) {}
};

class LCompressor : public LGeneratedModule<ICompressor>
{
public:
    static NB::RCPtr<LCompressor> Create();

protected:
    LCompressor() = default;
};
