#pragma once
// Paths below the module's content roots. The content package and the user-content archives name
// their files relative to a drive root, and those names come from outside the program: before any
// of them is written, removed or made, it must be shown to stay below its root. The export reads
// paths that kit and instrument files name, and must not take a file from outside root B either.
//
// Threads: free functions without state; any thread.

#include "NBFramework/Utilities/Storage/StringT.h"

// What a relative content path names once it has been checked.
enum class ContentPathForm
{
    Refused, // could leave the root, or names no file of its own
    File,    // ends in a name
    Folder,  // ended in a separator (taken off): a folder entry
};

// Turns a relative path from a package record or an archive entry into the form used below a
// content root: "/" becomes "\" and one trailing separator is taken off (and reported as Folder).
// Refused: an empty path; a rooted one ("\x", "\\server"); one holding ":" anywhere (a drive or a
// data stream); a component that is empty, "." or "..", made only of dots and spaces, or ending in
// a dot or a space (Windows drops those, so ".. " would mean ".."); a character Windows refuses in
// names (below 0x20, < > " | ? *); a device name (CON, NUL, COM1, LPT1 ..., and COM or LPT with a
// superscript 1, 2 or 3). relative is set only when the path is accepted.
ContentPathForm MakeContentRelativePath(const NB::String& path, NB::String& relative);

// root followed by relative, with exactly one backslash between them.
NB::String JoinContentPath(const NB::String& root, const NB::String& relative);

// The absolute form of path with "/" turned into "\" and every "." and ".." resolved by the system
// (nothing on disk is looked at; a relative path is taken from the current folder). Empty when the
// path is empty or the system cannot resolve it.
NB::String GetNormalizedPath(const NB::String& path);
