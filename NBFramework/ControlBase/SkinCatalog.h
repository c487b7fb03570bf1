#pragma once
// NB::SkinCatalog: what skin documents define, by name: colorizers, parts, looks and look lists,
// and the root descriptor of every top-level Skin in load order. A name keeps its first object;
// later loads add to the maps and never remove.
//
// A plain value: the factory copies it before a load and takes the copy back only when the load
// succeeds (the copy holds pointers, so it is cheap).
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/ControlDescriptor.h"
#include "NBFramework/ControlBase/LookDescriptor.h"
#include "NBFramework/ControlBase/VisualPartDescriptor.h"

#include <map>
#include <vector>

namespace NB
{

struct SkinCatalog
{
    template <class T>
    using NameMap = std::map<String, RCPtr<T>>;

    // The named object, or null.
    template <class T>
    static RCPtr<T> Find(const NameMap<T>& map, const String& name)
    {
        const auto found = map.find(name);
        return found == map.end() ? RCPtr<T>() : found->second;
    }
    // Adds the object unless the name is taken (the first of a name stays).
    template <class T>
    static void Add(NameMap<T>& map, const String& name, const RCPtr<T>& object)
    {
        map.emplace(name, object);
    }

    String applicationName;
    std::vector<RCPtr<LControlDescriptor>> skinRoots;
    NameMap<LColorizer> colorizers;
    NameMap<LVisualPartDescriptor> parts;
    NameMap<LLookDescriptor> looks;
    NameMap<LLookList> lookLists;
};

} // namespace NB
