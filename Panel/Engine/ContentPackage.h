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
// A package comes from outside and is applied to the module's own drive, so nothing below the root
// changes unless every record is well formed, every path stays below the root and can be made
// there, and every check matches. Apply reads the package once, front to back: it checks each
// record as it reads it and writes each file's data to a staged file in a staging folder below the
// root (LStagingFolder), whose flush runs on a few threads meanwhile (LStagedCommitQueue). Only
// when the whole package has passed, every staged file is flushed and the records suit the drive,
// it makes and removes the folders and moves the files into place, in record order. Verify checks a
// package without writing anything. The package is opened so that nobody else can write it while
// it is read.
//
// Threads: an object is used by one thread at a time (the engine's import thread).

#include "NBFramework/Utilities/Storage/NBFile.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>
#include <memory>
#include <vector>

class LStagedCommitQueue;

// Folds length bytes into crc with the standard table-driven CRC-32 step (reflected polynomial
// 0xEDB88320). Start with 0xFFFFFFFF and complement the end value; this step does neither. 0.
HRESULT Crc32Update(const void* bytes, uint32_t length, uint32_t& crc);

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
    // The most bytes of UTF-8 one name may have: the file systems that count a name's length in
    // bytes (those of the hosts the editor also runs on, and of drives formatted there) hold no more,
    // and a name within it fits the drives that count characters too.
    static constexpr int kMaxNameBytes = 255;
    // The package is read in blocks of this size into one buffer, from which file data is written
    // straight to its staged file.
    static constexpr uint32_t kBlockSize = 1u << 20;

    // Opens the package for reading, others kept from writing it until Close: 0, or E_FAIL.
    HRESULT Open(const NB::String& packagePath);
    // Reads the package from a file the caller has opened (a file of its own kind): 0, or E_FAIL
    // when it is not open.
    HRESULT Attach(std::unique_ptr<NB::File> file);
    // Reads the header: 0; E_INVALIDARG when the magic is not "QKPK" or the second word is not 0
    // (also for a file too short to hold them). Open first.
    HRESULT ReadHeader();
    // Reads every record after the header and checks all of it without touching the disk:
    // 0 when Apply may run; E_INVALIDARG for a file record of size 0; E_FAIL for anything else that
    // is wrong (unknown type, refused or over-long path or name, non-zero word, short package,
    // missing end record, wrong file or package check, read error). A name is over-long beyond
    // NB::kMaxNameLength characters or kMaxNameBytes bytes of UTF-8.
    HRESULT Verify();
    // Checks the verified records against what is below root, in record order and as the records
    // before each will have left the drive, without changing anything: 0, or E_FAIL for a file that
    // would go where a folder is, a folder (or a parent folder) where a file is, a name longer than
    // the drive holds, or a record in the folder named reserved (the import's staging folder).
    // Verify first.
    HRESULT VerifyTargets(const NB::String& root, const NB::String& reserved = NB::String()) const;
    // Applies the package below root (a folder; it must not be empty) in one pass over it, as the
    // top of this file says: a package that fails Verify's checks or VerifyTargets', or a staged file
    // that cannot be written or flushed (a write error, a full drive), changes nothing below root and
    // gives its result (the staging folder goes again). A move or folder action that then fails on
    // the drive stops the walk (E_FAIL); records before it stay applied, and no file behind it
    // replaces its target. Read and write errors are caught and give E_FAIL. progress, when not null,
    // is told of each record in order as it is read.
    HRESULT Apply(const NB::String& root, IProgress* progress);
    void Close();

private:
    // One verified record: its action and its path below the root.
    struct Record
    {
        RecordType mType = kEnd;
        NB::String mRelative;
    };
    // Where Apply stages the files it reads.
    struct Staging;

    // Reads the header and every record, checking them; with staging, also stages each file.
    HRESULT ReadPackage(Staging* staging);
    HRESULT ReadRecords(uint32_t& crc, Staging* staging);
    // Reads a file record's data, summing it, into target when given.
    HRESULT ReadFileData(uint32_t& crc, NB::File* target);
    // Makes and removes the folders and moves the staged files into place, in record order.
    HRESULT CommitRecords(const NB::String& root, LStagedCommitQueue& commits);

    // The package read front to back through mBuffer. Reads copy out of it; Pump hands its bytes
    // over where they lie. mPosition is the package offset of the next byte to be read.
    bool ReadBytes(void* destination, uint32_t count);
    // Hands count bytes to consume in the pieces that lie in the buffer; false when the package
    // ends first or consume refuses a piece.
    template <typename Consume>
    bool Pump(uint32_t count, Consume consume);
    bool Fill();
    // Reads one word into value and folds its 4 bytes into crc (when given); E_FAIL when short.
    HRESULT ReadWord(uint32_t& value, uint32_t* crc);
    // Reads the two zero words of a record; E_FAIL when short or not zero.
    HRESULT ReadZeroWords(uint32_t& crc);
    // Reads a zero-ended path of at most kMaxPathBytes bytes; false when short or longer.
    bool ReadPath(NB::StringA& path);

    std::unique_ptr<NB::File> mFile = std::make_unique<NB::File>();
    std::vector<uint8_t> mBuffer;
    uint32_t mBegin = 0;
    uint32_t mEnd = 0;
    uint64_t mPosition = 0;
    std::vector<Record> mRecords;
    bool mVerified = false;
};
