#pragma once
// The maker's content package ("QKPK" file): a header and records that add files, add folders and
// remove folders below root A, guarded by a CRC-32 over each file and over the whole package.
//
// Layout (all words unsigned 32-bit little-endian; paths UTF-8 with "/" separators, zero-ended, at
// most 260 bytes before the zero):
//   header  "QKPK", word 0
//   record  type byte, path, then by type:
//     0 end            word 0, word 0, word package check (path empty)
//     1 add file       word size (at least 1), size bytes of data, word file check
//     2, 4 remove folder, 3 add folder: word 0, word 0
// The file check is the CRC-32 of the file's data; the package check the CRC-32 of every byte from
// the start of the file up to and including the end record's second zero word.
//
// A package comes from outside and is applied to the module's own drive, so LContentPackage first
// reads it whole (Verify) and changes nothing unless every record is well formed, every path stays
// below the root and every check matches; only then Apply walks it a second time and acts. Files
// are written beside their targets and moved into place once their check has passed.
//
// Threads: an object is used by one thread at a time (the engine's import thread).

#include "NBFramework/Utilities/Storage/NBFile.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>
#include <memory>

// Folds length bytes into crc with the standard table-driven CRC-32 step (reflected polynomial
// 0xEDB88320). Start with 0xFFFFFFFF and complement the end value; this step does neither. 0.
HRESULT Crc32Update(const void* bytes, uint32_t length, uint32_t& crc);

// Reads a zero-ended path of at most 260 bytes, one byte at a time. 0; E_FAIL when a read fails or
// a 261st byte is not the zero.
HRESULT ReadPackageString(NB::File& file, NB::StringA& text);

// Copies count bytes from source's position to target's position in blocks of 4096 bytes, folding
// every block into crcA and then crcB. 0; E_INVALIDARG for a count of 0; E_FAIL for a short read or
// write. Read and write errors throw (NB::File).
HRESULT CopyWithCrc32(NB::File& source, NB::File& target, uint32_t count, uint32_t& crcA, uint32_t& crcB);

class LContentPackage
{
public:
    // Record types.
    enum RecordType : uint8_t
    {
        kEnd = 0,
        kAddFile = 1,
        kRemoveFolder = 2,
        kAddFolder = 3,
        kRemoveFolderToo = 4, // the same action as kRemoveFolder
    };

    // What Apply is doing, for the status bar.
    enum class Step
    {
        AddingFile,
        RemovingFolder,
        AddingFolder,
    };

    // Told of each record before Apply acts on it, on the applying thread.
    class IProgress
    {
    public:
        virtual ~IProgress() = default;
        // relativePath: the record's path with "\" separators.
        virtual void OnRecord(Step step, const NB::String& relativePath) = 0;
    };

    static constexpr uint32_t kHeaderSize = 8;
    static constexpr int kMaxPathBytes = 260;
    static constexpr uint32_t kBlockSize = 4096;

    // Opens the package for reading (read ahead in 64 KB blocks): 0, or E_FAIL.
    HRESULT Open(const NB::String& packagePath);
    // Reads the package from a file the caller has opened (a file of its own kind): 0, or E_FAIL
    // when it is not open.
    HRESULT Attach(std::unique_ptr<NB::File> file);
    // Reads the header: 0; E_INVALIDARG when the magic is not "QKPK" or the second word is not 0
    // (also for a file too short to hold them). Open first.
    HRESULT ReadHeader();
    // Reads every record after the header and checks all of it without touching the disk:
    // 0 when Apply may run; E_INVALIDARG for a file record of size 0; E_FAIL for anything else that
    // is wrong (unknown type, refused or over-long path, non-zero word, short package, missing end
    // record, wrong file or package check, read error).
    HRESULT Verify();
    // Walks the records again from the header's end and applies them below root (a folder; it must
    // not be empty). Results as Verify; a record that fails stops the walk, records before it stay
    // applied, and a file whose check fails never replaces its target. Read and write errors are
    // caught and give E_FAIL. progress may be null.
    HRESULT Apply(const NB::String& root, IProgress* progress);
    void Close();

private:
    // One pass over the records. Without a root only checks; with one also acts.
    HRESULT Walk(const NB::String* root, IProgress* progress);
    HRESULT WalkRecords(const NB::String* root, IProgress* progress, uint32_t& crc);
    HRESULT HandleFileRecord(const NB::String* root, const NB::String& relative, IProgress* progress,
                             uint32_t& crc);
    // Reads one word into value and folds its 4 bytes into crc (when given); E_FAIL when short.
    HRESULT ReadWord(uint32_t& value, uint32_t* crc);
    // Reads the two zero words of a record; E_FAIL when short or not zero.
    HRESULT ReadZeroWords(uint32_t& crc);

    std::unique_ptr<NB::File> mFile = std::make_unique<NB::File>();
};
