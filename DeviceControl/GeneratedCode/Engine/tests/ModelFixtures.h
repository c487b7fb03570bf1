#pragma once
// Small stand-ins for the model's tests: a root that keeps its values in a map and records what it
// reports, a device link that records what it is sent, and a bare top module to place single
// modules under.

#include "DeviceControl/GeneratedCode/Engine/Inc/Device.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleInterface.h"

#include <exception>
#include <map>
#include <string>
#include <vector>

struct SentValue
{
    int32_t mID;
    NB::Variant mValue;
};

class LRecordingLink : public IDeviceCommunicationLink
{
public:
    HRESULT ConnectDevice(const NB::Variant&) override { return 0; }
    HRESULT DisconnectDevice() override { return 0; }
    bool HasDeviceID() override { return true; }
    HRESULT RequestParamRanges(const NB::ParamRanges&) override { return 0; }
    HRESULT RequestParamValue(const NB::ParamDescriptor&) override { return 0; }
    HRESULT SetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value) override
    {
        mSent.push_back({descriptor.mID, value});
        return 0;
    }
    HRESULT GetParamValue(const NB::ParamDescriptor&, NB::Variant&) override { return E_FAIL; }
    bool Echo(int64_t) override { return false; }
    void SetReceiver(DeviceCommunicationReceiver*) override {}
    void SetDeliveryEnabled(bool) override {}
    HRESULT Start() override { return 0; }

    std::vector<SentValue> mSent;
};

// Stores by root-relative position, as the real root does with its cache, and refuses positions
// outside the space with -1.
class LTestRoot : public IRootModule
{
public:
    static NB::RCPtr<LTestRoot> Create()
    {
        NB::RCPtr<LTestRoot> root(new LTestRoot);
        root->mDevice = LDevice::Create();
        root->mLink = NB::RCPtr<LRecordingLink>(new LRecordingLink);
        return root;
    }

    // Places the whole tree with the root at first.
    void Place(int32_t first) { SetFirstParamID(nullptr, first, 0); }

    int32_t QueueParamChange(const NB::ParamDescriptor& descriptor, const NB::Variant& value) override
    {
        mReported.push_back({descriptor.mID, value});
        return 0;
    }
    NB::RCPtr<IDeviceCommunicationLink> GetDeviceLink() override { return mLink; }
    using IRootModule::GetDevice;
    NB::RCPtr<IDevice> GetDevice() override { return mDevice; }

    int32_t ForwardSetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value) override
    {
        return StoreParamValue(descriptor, value);
    }
    NB::Variant ForwardGetParamValue(const NB::ParamDescriptor& descriptor) const override
    {
        return LoadParamValue(descriptor);
    }
    int32_t StoreParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value) override
    {
        const uint32_t position = OffsetOf(descriptor.mID);
        if (position >= kParamSpaceSize)
            return -1;
        mStored[position] = value;
        return 0;
    }
    NB::Variant LoadParamValue(const NB::ParamDescriptor& descriptor) const override
    {
        const auto found = mStored.find(OffsetOf(descriptor.mID));
        return found != mStored.end() ? found->second : NB::Variant();
    }

    NB::RCPtr<LDevice> mDevice;
    NB::RCPtr<LRecordingLink> mLink;
    std::map<uint32_t, NB::Variant> mStored;
    std::vector<SentValue> mReported;

protected:
    LTestRoot() = default;
};

extern const ModuleDescription kTestTopDescription;

// A parent without parameters or children: the top of a chain for placing one module by itself.
class LTestTop : public LParameterizedModule
{
public:
    static NB::RCPtr<LTestTop> Create(int32_t first)
    {
        NB::RCPtr<LTestTop> top(new LTestTop);
        top->SetFirstParamID(nullptr, first, 0);
        return top;
    }

protected:
    LTestTop() : LParameterizedModule(kTestTopDescription) {}
};

// The text of the exception the call throws, or "" when it throws nothing.
template <class F>
std::string ThrownText(F call)
{
    try
    {
        call();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return std::string();
}
