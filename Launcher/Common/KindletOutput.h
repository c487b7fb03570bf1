#pragma once
// Where the launcher tells whoever started it why it stops. Every message goes to standard output,
// which a GUI program has only when its starter redirected it: that is where a script reads it. A run
// that is not quiet also shows the message in a message box, since a person who started the launcher
// from Explorer or a shortcut has no standard output to read; a quiet run shows none, so that an
// unattended installation never waits for a click. IKindletOutput is the seam: LKindletOutput makes
// the real calls; tests record the texts.
//
// Threads: the launcher's only thread.

#include <string>

class IKindletOutput
{
public:
    virtual ~IKindletOutput() = default;

    // Writes text and a line end to standard output.
    virtual void Print(const std::wstring& text) = 0;
    // Shows text in a message box with an error icon and an OK button, and returns when it is closed.
    virtual void ShowError(const std::wstring& text, const std::wstring& caption) = 0;
};

class LKindletOutput : public IKindletOutput
{
public:
    void Print(const std::wstring& text) override;
    void ShowError(const std::wstring& text, const std::wstring& caption) override;
};
