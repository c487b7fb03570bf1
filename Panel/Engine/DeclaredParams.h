#pragma once
// The model's declared parameter types, as the kit and instrument files use them, and the model
// access those files need.
//
// A value takes in a file the width of its parameter's declared type (ModuleDescription), never
// the width of the value the cache happens to hold: the module may send a value in another width,
// and that must not shift the layout of a file. Positions here are root-relative ids.
//
// Threads: the functions read constant tables only; any thread.

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleDescription.h"
#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Storage/Variant.h"
#include "Panel/Engine/ChunkFile.h"

#include <cstdint>
#include <vector>

// The declared parameter at a root-relative position; null outside the parameter space.
const ParamSpec* FindDeclaredParam(uint32_t position);
// The parameter's default as the model declares it; empty outside the space.
NB::Variant MakeDeclaredDefault(uint32_t position);
// A number as a value of the parameter's declared scalar type (cut to its width), as the module
// takes it: a count or a flag that a load computes goes to the module in the parameter's own type.
// Empty for a position without a scalar parameter.
NB::Variant MakeDeclaredScalar(uint32_t position, int64_t number);

// An integer value as a value of the parameter's declared integer type (its low bits kept): a panel
// may write a parameter in the width its control reads (a type list's index minus 1 as signed), and
// the module and the cache must hold the declared width, or a value would not compare equal to the
// module's own. Any other value (a text, an array, a number where none is declared) is returned as is.
NB::Variant ToDeclaredWidth(uint32_t position, const NB::Variant& value);

// Bytes a value of the parameter takes in a file: the scalar's width, or element count times element
// width for an array; 0 for texts, which files store as indexes.
uint32_t GetStoredWidth(const ParamSpec& spec);
// Writes value at the parameter's width: integers as their low bytes, a number that does not fit the
// width in either its signed or unsigned reading (300 for 8 bits) clamped to the declared type's range
// first; an array element by element at the element type's width (a missing element as the declared
// default).
void WriteDeclaredValue(LChunkWriter& writer, const ParamSpec& spec, const NB::Variant& value);
// Reads a value of the parameter's type (an array of its element type). False, taking nothing, when the
// bytes are not all there.
bool ReadDeclaredValue(LChunkReader& reader, const ParamSpec& spec, NB::Variant& value);

// The text of an 8-bit text value (type 15) as a wide string; empty for a value of any other type.
NB::String GetTextOfValue(const NB::Variant& value);
// An 8-bit text value (type 15, UTF-8) of text.
NB::Variant MakeTextValue(const NB::String& text);
// True for a text value whose text is not empty: a layer or zone that names a file.
bool IsNonEmptyText(const NB::Variant& value);

// Where the files read the model's current values from.
class IParamSource
{
public:
    // The current value at a root-relative position.
    virtual NB::Variant GetParamValue(uint32_t position) = 0;

protected:
    ~IParamSource() = default;
};

// The model's value at a position, written at its parameter's declared width (WriteDeclaredValue).
void WriteModelValue(IParamSource& model, LChunkWriter& writer, uint32_t position);
// A value of the declared type of the parameter at a position (ReadDeclaredValue). False, taking
// nothing, when the bytes are not all there.
bool ReadFileValue(LChunkReader& reader, uint32_t position, NB::Variant& value);

// One value a load sets (or a save changes) in the model, at a root-relative position.
struct ParamSet
{
    uint32_t mPosition = 0;
    NB::Variant mValue;
};
using ParamSetList = std::vector<ParamSet>;
