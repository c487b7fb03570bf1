#pragma once
// LAboutDlg: the about dialog (the skin's "dialogAbout"). It shows the program's version and its
// copyright line, both read from the program's version block; frame, logos, title and buttons come
// from the skin and NB::LDialog.
//
// Threads: UI thread only.

#include "NBFramework/Controls/Dialog.h"

class LAboutDlg : public NB::LDialog
{
public:
    LAboutDlg(NB::LControl* parent, const NB::String& name) : LDialog(parent, name) {}

    // The dialog's set-up, then "labelProduct" shows ShortVersion of the ProductVersion and
    // "labelCopyright" the LegalCopyright text; a missing label is skipped. The first failing
    // result, else the copyright label's. Throws the version reader's runtime error when the block
    // can't be read.
    HRESULT Initialize() override;

    // The version as the user reads it: cut just before its last "." (1.1.2 shows as 1.1, the build
    // number being of no use to a user); a text without "." stays whole.
    static NB::String ShortVersion(const NB::String& productVersion);
};
